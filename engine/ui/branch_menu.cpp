#include "engine/ui/branch_menu.h"

#include <algorithm>

#include "engine/core/input.h"
#include "engine/core/process.h"
#include "engine/graphics/blink.h"
#include "engine/graphics/gdi.h"
#include "engine/graphics/pixelops.h"
#include "engine/graphics/surface.h"
#include "engine/save/persistent.h"
#include "engine/save/records.h"
#include "engine/text/message.h"
#include "engine/ui/auto_mode.h"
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

constexpr uint32_t kWhite = 0xFFFFFF, kYellow = 0x00FFFF;
constexpr int kNoResult = -2;
constexpr unsigned kMenuInactive = ButtonBit(kButtonHistory) | ButtonBit(kButtonSkip);

// The fields of a choice entry.
enum ChoiceField : int {
  kPicture = 0, kPictureX, kPictureY, kWidth, kHeight, kHighlightPicture, kHighlightX, kHighlightY,
  kScreenX, kScreenY, kLabelX, kLabelY,
};

const Surface& Display() { return g_pictures[kDisplaySurface]; }
const Surface& SceneSurface() { return g_pictures[kSceneSurface]; }
bool Defined(int i) { return g_game.choices[i].defined == 1; }
int32_t Field(int i, ChoiceField f) { return g_game.choices[i].values[f]; }
bool IsPicture(int32_t n) { return n >= 0 && n < kPictureSurfaces; }

void CopyChoiceRect(const Surface& dst, const Surface& src, int i) {
  BitBlt(dst.dc, Field(i, kScreenX), Field(i, kScreenY), Field(i, kWidth), Field(i, kHeight), src.dc,
         Field(i, kScreenX), Field(i, kScreenY));
}

void PresentChoiceRect(int i) {
  Present(Field(i, kScreenX), Field(i, kScreenY), Field(i, kWidth), Field(i, kHeight), Display(),
          Field(i, kScreenX), Field(i, kScreenY));
}

// Inverts the colours of a rectangle (clipped to the surface).
void InvertRect(const Surface& s, int x, int y, int w, int h) {
  int x0 = x < 0 ? 0 : x, y0 = y < 0 ? 0 : y;
  int x1 = x + w > s.header.width ? s.header.width : x + w;
  int y1 = y + h > s.header.height ? s.header.height : y + h;
  for (int row = y0; row < y1; ++row)
    for (int col = x0; col < x1; ++col) *PixelAt(s, col, row) ^= 0x7FFF;
}

void DrawPictureChoice(int i, const Surface& highlight) {
  const char* label = g_game.choices[i].text;
  if (IsPicture(Field(i, kPicture)))
    BlitRect(SceneSurface(), Field(i, kScreenX), Field(i, kScreenY), Field(i, kWidth), Field(i, kHeight),
             g_pictures[Field(i, kPicture)], Field(i, kPictureX), Field(i, kPictureY), 1);
  if (IsPicture(Field(i, kHighlightPicture)))
    BlitRect(highlight, Field(i, kScreenX), Field(i, kScreenY), Field(i, kWidth), Field(i, kHeight),
             g_pictures[Field(i, kHighlightPicture)], Field(i, kHighlightX), Field(i, kHighlightY), 1);
  LineChar(SceneSurface(), Field(i, kLabelX), Field(i, kLabelY), kWhite, label);
  LineChar(highlight, Field(i, kLabelX), Field(i, kLabelY), kYellow, label);
}

void DrawTextChoice(int i, const Surface& highlight) {
  const char* label = g_game.choices[i].text;
  LineChar(SceneSurface(), Field(i, kLabelX), Field(i, kLabelY), kWhite, label);
  LineChar(highlight, Field(i, kLabelX), Field(i, kLabelY), kWhite, label);
  InvertRect(highlight, Field(i, kScreenX), Field(i, kScreenY), Field(i, kWidth), Field(i, kHeight));
}

void BuildMenu(int kind, const WorkPictures& w) {
  for (int i = 0; i < kChoiceEntries; ++i) {
    if (!Defined(i)) continue;
    if (kind == kMenuPictures)
      DrawPictureChoice(i, w.highlight);
    else
      DrawTextChoice(i, w.highlight);
  }
  BitBlt(Display().dc, 0, 0, 800, 600, SceneSurface().dc, 0, 0);
  Present(0, 0, 800, 600, Display(), 0, 0);
}

struct Menu {
  uint32_t window;
  WorkPictures pictures{};
  ButtonHover hover;
  int cursor = -1;       // the keyboard cursor
  int highlighted = -1;  // the choice shown highlighted
  bool acted = false;    // the pass acted on input: the next one may find more to do
};

bool PointerInChoice(const Menu& m, int i) {
  int x = Field(i, kScreenX), y = Field(i, kScreenY);
  return IsCursorIn(m.window, x, y, x + Field(i, kWidth), y + Field(i, kHeight)) != 0;
}

bool ClickInChoice(int i) {
  int x = Field(i, kScreenX), y = Field(i, kScreenY);
  return TakeClickIn(x, y, x + Field(i, kWidth), y + Field(i, kHeight)) != 0;
}

// Arrow keys, then the pointer and clicks over the choices: the chosen index or kNoResult.
int ChoicePass(Menu& m) {
  for (int step : {1, -1}) {
    if (!TakeKey(step > 0 ? platform::kVkDown : platform::kVkUp)) continue;
    m.cursor = MoveMenuCursor(m.cursor, step);
    m.acted = true;
  }
  for (int i = 0; i < kChoiceEntries; ++i) {
    if (!Defined(i) || !(PointerInChoice(m, i) || i == m.cursor)) continue;
    if (m.highlighted >= 0) {
      CopyChoiceRect(Display(), SceneSurface(), m.highlighted);
      PresentChoiceRect(m.highlighted);
    }
    CopyChoiceRect(Display(), m.pictures.highlight, i);
    PresentChoiceRect(i);
    m.highlighted = m.cursor = i;
    if (ClickInChoice(i) || TakeKey(platform::kVkReturn)) return i;
  }
  TakeKey(platform::kVkReturn);  // Enter over no choice does nothing, now or later
  return kNoResult;
}

// The eyes hold still while a dialog covers the menu.
int OpenDialog(const Menu& m, int kind) {
  SetBlinkEnabled(0);
  int result = OpenSystemDialog(m.window, kind);
  SetBlinkEnabled(1);
  return result == kDialogLoadedGame ? kMenuGameLoaded : kNoResult;
}

int TitleIfAgreed() { return AskReturnToTitle() ? kMenuAbandoned : kNoResult; }

int HandleRequests(Menu& m) {
  if (HandleQuickKeys(true)) return kMenuGameLoaded;
  bool s = g_input.hotS.load(), l = g_input.hotL.load(), e = g_input.hotE.load(), q = g_input.hotQ.load();
  if (s || l || e || q) m.acted = true;
  ClearMenuRequests();
  if (InNormalPlay() && s) return OpenDialog(m, kDialogSave);
  if (InNormalPlay() && l) return OpenDialog(m, kDialogLoad);
  if (e) return OpenDialog(m, kDialogConfig);
  if (q) return TitleIfAgreed();
  return kNoResult;
}

int HandleButtons(Menu& m) {
  unsigned inactive = kMenuInactive | (InNormalPlay() ? 0 : kReplayInactive);
  const ButtonHover before = m.hover;
  int clicked = ButtonPass(m.window, &m.hover, m.pictures, inactive);
  if (HoverChanged(before, m.hover)) {
    Present(0, 0, 800, 600, Display(), 0, 0);
    m.acted = true;
  }
  if (clicked >= 0) m.acted = true;
  int result = kNoResult;
  switch (clicked) {
    case kButtonLoad: result = OpenDialog(m, kDialogLoad); break;
    case kButtonSave: result = OpenDialog(m, kDialogSave); break;
    case kButtonConfig: result = OpenDialog(m, kDialogConfig); break;
    case kButtonTitle: result = TitleIfAgreed(); break;
    default: return kNoResult;
  }
  RestartHelpTimer(&m.hover, m.pictures);
  return result;
}

int MenuPass(Menu& m) {
  const uint64_t seen = platform::WakeCount();
  int result = ChoicePass(m);
  if (result != kNoResult) return result;
  if (g_game.messageWindowShown == 1) {
    if ((result = HandleRequests(m)) != kNoResult) return result;
    if ((result = HandleButtons(m)) != kNoResult) return result;
    if (TakeRightClick()) {
      m.acted = true;
      if (!HideMessageWindow("menu", -1)) return 0;
      platform::SetInputWait("menu");
    }
  }
  WriteProgressIfDue();
  // the next pass that could find anything: input, a stop request, the help picture's or the progress write's time
  // (one step after a pass that acted)
  const uint32_t until = m.acted ? 0 : std::min(MsUntilHelp(m.hover), MsUntilProgressLook());
  m.acted = false;
  SleepUntilWokenOrStopping(IsKeyDown(platform::kVkControl) ? 4 : 1, seen, until);
  return g_stopRequest.load() ? kMenuAbandoned : kNoResult;
}

}  // namespace

int MoveMenuCursor(int cursor, int step) {
  for (int i = cursor + step; i >= 0 && i < kChoiceEntries; i += step)
    if (Defined(i)) return i;
  return cursor;
}

int BranchMenu(uint32_t window, int kind) {
  const int32_t skipWhenOpened = g_input.skipMode.load();
  StopAutoMode("menu");  // the player chooses
  g_input.autoToggle.store(0);
  Menu m;
  m.window = window;
  MakeWorkPictures(&m.pictures);
  BuildMenu(kind, m.pictures);
  platform::SetInputWait("menu");
  int result = kNoResult;
  while (result == kNoResult) result = MenuPass(m);
  platform::SetInputWait(nullptr);
  ReleaseWorkPictures(m.pictures);
  if (result != kMenuGameLoaded)
    for (ChoiceEntry& c : g_game.choices) c.defined = 0;
  if (g_persist.skipPastChoices == 1) g_input.skipMode.store(skipWhenOpened);
  return result;
}

}  // namespace qv
