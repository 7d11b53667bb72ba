#include "engine/ui/message_wait.h"

#include <algorithm>
#include <cstring>

#include "engine/core/input.h"
#include "engine/core/process.h"
#include "engine/graphics/gdi.h"
#include "engine/graphics/surface.h"
#include "engine/save/persistent.h"
#include "engine/save/records.h"
#include "engine/script/command.h"
#include "engine/script/scenario.h"
#include "engine/script/tokenizer.h"
#include "engine/text/message.h"
#include "engine/ui/auto_mode.h"
#include "engine/ui/backlog.h"
#include "engine/ui/hide_window.h"
#include "engine/ui/menu_buttons.h"
#include "engine/ui/quick_keys.h"
#include "engine/ui/system_dialog.h"
#include "engine/ui/title_return.h"
#include "platform/clock.h"
#include "platform/trace.h"
#include "platform/window.h"

namespace qv {

namespace {

int32_t g_waitMessage = -1;
constexpr int kHistoryCellsPerLine = 24;
constexpr unsigned kHistoryInactive =
    ButtonBit(0) | ButtonBit(1) | ButtonBit(5) | ButtonBit(6) | ButtonBit(7);

const Surface& Display() { return g_pictures[kDisplaySurface]; }
void PresentScreen() { Present(0, 0, 800, 600, Display(), 0, 0); }
bool Skipping() { return IsKeyDown(platform::kVkControl) != 0; }


void AnnounceWait() { platform::SetInputWait("message", g_waitMessage); }

bool IsQuote(int stop) { return stop == 1 || stop == 2; }

// The bytes before an opening quote are a message statement's "!" or "&" and its number.
bool OpensMessage(int32_t beforeQuote) {
  for (int32_t p = beforeQuote; p >= 0 && beforeQuote - p < 16; --p) {
    char c = g_scriptArea[p];
    if (c == '!' || c == '&') return true;
    if (!(c >= '0' && c <= '9') && c != ' ' && c != '\t' && c != '-' && c != '+') return false;
  }
  return false;
}

void Reverse(const char* reversed, char* out) {
  size_t n = strnlen(reversed, kTokenSize - 1);
  for (size_t i = 0; i < n; ++i) out[i] = reversed[n - 1 - i];
  out[n] = 0;
}

// What one wait keeps while it runs.
struct Wait {
  uint32_t window;
  int skipAllowed;
  int32_t resume;  // the script position when the wait began
  int depth = 0;   // 0: the current message shows; n: the n-th earlier one
  int32_t scan = 0;
  WorkPictures pictures{};
  ButtonHover hover;
  bool screenChanged = false;
  AutoWait autoWait;
  bool acted = false;  // the pass acted on input: the next one may find more to do
};

enum Outcome { kKeepWaiting, kGoOn, kQuit };

// The screen goes to the window when the wait changed it: the window keeps
// what it was shown, so presenting an unchanged screen shows nothing new.
void PresentScreenIfChanged(Wait& w) {
  if (!w.screenChanged) return;
  PresentScreen();
  w.screenChanged = false;
}

// One pause of the wait, as long as its passes would find nothing: until the
// player's input (or a stop request) or the help picture's or the progress
// write's time; one step after a pass that acted. seen: the wake count before
// the pass. False when the engine is quitting.
bool Pause(Wait& w, uint64_t seen) {
  WriteProgressIfDue();
  // auto mode looks every pass for the voice's end, which no input announces
  const uint32_t until = w.acted || AutoModeOn() ? 0 : std::min(MsUntilHelp(w.hover), MsUntilProgressLook());
  w.acted = false;
  SleepUntilWokenOrStopping(Skipping() ? 4 : 1, seen, until);
  return g_stopRequest.load() == 0;
}

void ShowScreenAsItWas(Wait& w) {
  BitBlt(Display().dc, 0, 0, 800, 600, w.pictures.asWas.dc, 0, 0);
  PresentScreen();
  BitBlt(w.pictures.clean.dc, 0, 0, 800, 600, Display().dc, 0, 0);
  w.hover = ButtonHover{};
}

void StartSkipping(Wait& w) {
  g_input.skipMode.store(1);
  g_game.scriptPosition = w.resume;
}

int32_t ComposedSurfaceNumber() {
  int32_t n = g_game.scene.composedSurface;
  return n >= 0 && n < kPictureSurfaces ? n : kSceneSurface;
}

// One step back through the history; nothing changes when there is no earlier message.
void StepBack(Wait& w) {
  char text[kTokenSize];
  int32_t scan = w.scan;
  if (!FindEarlierMessage(&scan, text)) return;
  BitBlt(Display().dc, 0, 0, 800, 600, g_pictures[ComposedSurfaceNumber()].dc, 0, 0);
  CharPutAnimeAutoRetr(Display(), g_game.textX, g_game.textY, kHistoryColour, text, kHistoryCellsPerLine);
  PresentScreen();
  w.scan = scan;
  ++w.depth;
  platform::TraceEvent("history").Sjis("text", text).Int("depth", w.depth);
  AnnounceWait();
}

// A dialog of the in-game menu; a loaded game ends the wait.
Outcome OpenDialog(Wait& w, int kind) {
  return OpenSystemDialog(w.window, kind) == kDialogLoadedGame ? kGoOn : kKeepWaiting;
}

Outcome TitleIfAgreed() { return AskReturnToTitle() ? kGoOn : kKeepWaiting; }

// The keys S L P B E Q: the first one pending acts, and all six are cleared.
Outcome HandleRequest(Wait& w) {
  std::atomic<int32_t>* requests[] = {&g_input.hotS, &g_input.hotL, &g_input.hotP,
                                      &g_input.hotB, &g_input.hotE, &g_input.hotQ};
  int pending = -1;
  for (int i = 0; i < 6 && pending < 0; ++i)
    if (requests[i]->load()) pending = i;
  if (pending < 0) return kKeepWaiting;
  w.acted = true;
  ClearMenuRequests();
  switch (pending) {
    case 0: return InNormalPlay() ? OpenDialog(w, kDialogSave) : kKeepWaiting;
    case 1: return InNormalPlay() ? OpenDialog(w, kDialogLoad) : kKeepWaiting;
    case 2: StartSkipping(w); return kKeepWaiting;
    case 3: StepBack(w); return kKeepWaiting;
    case 4: return OpenDialog(w, kDialogConfig);
    default: return TitleIfAgreed();
  }
}

Outcome HandleButtons(Wait& w) {
  unsigned inactive = w.depth > 0 ? kHistoryInactive : 0;
  if (!InNormalPlay()) inactive |= kReplayInactive;
  const ButtonHover before = w.hover;
  int clicked = ButtonPass(w.window, &w.hover, w.pictures, inactive);
  if (HoverChanged(before, w.hover)) w.screenChanged = w.acted = true;
  if (clicked < 0) return kKeepWaiting;
  w.acted = true;
  Outcome outcome = kKeepWaiting;
  switch (clicked) {
    case kButtonLoad: outcome = OpenDialog(w, kDialogLoad); break;
    case kButtonSave: outcome = OpenDialog(w, kDialogSave); break;
    case kButtonConfig: outcome = OpenDialog(w, kDialogConfig); break;
    case kButtonHistory: StepBack(w); break;
    case kButtonTitle: outcome = TitleIfAgreed(); break;
    case kButtonSkip: StartSkipping(w); break;
    default: break;
  }
  RestartHelpTimer(&w.hover, w.pictures);
  return outcome;
}

Outcome WaitPass(Wait& w, bool firstPass) {
  const uint64_t seen = platform::WakeCount();
  if (g_persist.skipUnread == 1) w.skipAllowed = 1;
  if (Skipping() && w.skipAllowed) {
    g_game.scriptPosition = w.resume;
    return kGoOn;
  }
  if (g_game.messageWindowShown == 1) {
    if (HandleQuickKeys(false)) return kGoOn;
    if (HandleRequest(w) == kGoOn || HandleButtons(w) == kGoOn) return kGoOn;
  }
  if (BacklogRequested()) {
    w.acted = true;
    if (!RunBacklog()) return kQuit;
    AnnounceWait();
  }
  if (AutoModePass(&w.autoWait) && w.depth == 0) return kGoOn;
  if (firstPass) SetClickState(0, 0, 0);
  if (TakeLeftClick()) {
    if (w.depth == 0) return kGoOn;
    w.acted = true;
    // back from the history to the current message
    w.depth = 0;
    w.scan = w.resume - 1;
    g_game.scriptPosition = w.resume;
    ShowScreenAsItWas(w);
    AnnounceWait();
    return kKeepWaiting;
  }
  if (TakeRightClick()) {
    w.acted = true;
    if (!HideMessageWindow("message", g_waitMessage)) return kQuit;
    AnnounceWait();
    return kKeepWaiting;
  }
  PresentScreenIfChanged(w);
  return Pause(w, seen) ? kKeepWaiting : kQuit;
}

}  // namespace

void SetWaitMessageNumber(int32_t number) { g_waitMessage = number; }

int FindEarlierMessage(int32_t* scan, char* out) {
  int32_t p = *scan;
  if (p < 0 || p > kScriptAreaSize) return 0;
  char reversed[kTokenSize];
  // the message shown now: back to its closing quote, then over its text
  if (!IsQuote(ReadTokenBack(g_scriptArea, &p, reversed, '"', '\'', '$'))) return 0;
  if (!IsQuote(ReadTokenBack(g_scriptArea, &p, reversed, '"', '\'', '$'))) return 0;
  for (;;) {
    if (p <= 0 || !IsQuote(ReadTokenBack(g_scriptArea, &p, reversed, '"', '\'', '$'))) return 0;
    int32_t closing = p + 1;
    if (p < 0 || !IsQuote(ReadTokenBack(g_scriptArea, &p, reversed, '"', '\'', '$'))) return 0;
    if (OpensMessage(p)) {
      Reverse(reversed, out);
      *scan = closing;
      return 1;
    }
    // quotes that belong to no message: go on further back
  }
}

int MessageWait(uint32_t window, int skipAllowed) {
  // A message moved by command 21 moves that message only, skipped or not.
  g_game.textX = kTextCursorX;
  g_game.textY = kTextCursorY;
  if (Skipping() && skipAllowed) return 1;
  Wait w;
  w.window = window;
  w.skipAllowed = skipAllowed;
  w.resume = g_game.scriptPosition;
  w.scan = w.resume - 1;
  MakeWorkPictures(&w.pictures);
  ShowScreenAsItWas(w);
  AnnounceWait();
  Outcome outcome = kKeepWaiting;
  for (bool first = true; outcome == kKeepWaiting; first = false) outcome = WaitPass(w, first);
  platform::SetInputWait(nullptr);
  ReleaseWorkPictures(w.pictures);
  return outcome == kQuit ? 0 : 1;
}

}  // namespace qv
