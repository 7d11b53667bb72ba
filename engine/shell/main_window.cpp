#include "engine/shell/main_window.h"

#include <atomic>
#include <iterator>
#include <thread>

#include "engine/core/errorbox.h"
#include "engine/core/input.h"
#include "engine/core/process.h"
#include "engine/core/product.h"
#include "engine/core/window_messages.h"
#include "engine/graphics/surface.h"
#include "engine/shell/startup.h"
#include "engine/media/midi.h"
#include "engine/shell/window_hooks.h"
#include "engine/ui/auto_mode.h"
#include "engine/ui/backlog.h"
#include "platform/clock.h"
#include "platform/dialog_host.h"
#include "platform/codepage.h"
#include "platform/dialogs.h"
#include "platform/screenshot.h"
#include "platform/signals.h"
#include "platform/trace.h"
#include "platform/window.h"

namespace qv {

int32_t g_displayState = kDisplayWindowed;
int32_t g_createScreenWidth = 0;
int32_t g_viewerPresses = 0;

namespace {

using namespace platform;

constexpr int kFramedWidth = 806;  // an 800-wide client area inside the frame
constexpr int kFramedHeightNt = 629, kFramedHeightOther = 626;
constexpr uint32_t kLayoutSettleMs = 500;

void ClickAtMessagePos() {
  int x, y;
  GetMessagePos(&x, &y);
  LatchLeftPress(x, y);
}

void CountViewerPress() {
  if (!(g_keyState[kVkControl] & 0x80) || !(g_keyState[kVkMenu] & 0x80)) return;
  if (++g_viewerPresses < 3) return;
  g_viewerPresses = 0;
  OpenRegisterViewer();
}

// F12: the window's picture into the player's pictures folder.
void TakeScreenshot() {
  std::string path = SaveScreenshot(SjisToUtf8(g_profile.title));
  TraceEvent("screenshot").Utf8("path", path);
  ShowNotice(path.empty() ? "Screenshot failed" : "Screenshot saved: " + path);
}

void KeyDown(uint32_t key) {
  g_input.skipMode.store(0);
  if (key != 'A') StopAutoMode("key");
  if (key == kVkEscape && BacklogShown()) {
    g_input.escape.store(1);  // closes the backlog, not the game
    return;
  }
  switch (key) {
    case kVkBack: g_input.back.store(1); break;
    case kVkReturn:
      ClickAtMessagePos();
      g_input.enter.store(1);
      break;
    case kVkEscape: MainWindowProc(kMainWindow, kMsgClose, 0, 0); break;
    case kVkLeft: g_input.left.store(1); break;
    case kVkUp: g_input.up.store(1); break;
    case kVkRight: g_input.right.store(1); break;
    case kVkDown: g_input.down.store(1); break;
    case kVkInsert: CountViewerPress(); break;
    case 'B': g_input.hotB.store(1); break;
    case 'E': g_input.hotE.store(1); break;
    case 'L': g_input.hotL.store(1); break;
    case 'P': g_input.hotP.store(1); break;
    case 'Q': g_input.hotQ.store(1); break;
    case 'S': g_input.hotS.store(1); break;
    case 'A': g_input.autoToggle.store(1); break;
    case kVkPrior: g_input.pageUp.store(1); break;
    case kVkNext: g_input.pageDown.store(1); break;
    case kVkF4: MainWindowProc(kMainWindow, kMsgToggleDisplay, 0, 0); break;
    case kVkF5: g_input.quickSave.store(1); break;
    case kVkF9: g_input.quickLoad.store(1); break;
    case kVkF12: TakeScreenshot(); break;
    default: break;
  }
}

void KeyUp(uint32_t key) {
  switch (key) {
    case kVkBack: g_input.back.store(0); break;
    case kVkReturn:
      ReleaseLeftClick();
      g_input.enter.store(0);
      break;
    case kVkLeft: g_input.left.store(0); break;
    case kVkUp: g_input.up.store(0); break;
    case kVkRight: g_input.right.store(0); break;
    case kVkDown: g_input.down.store(0); break;
    default: break;
  }
}

void Create() {
  OpenMainWindow(g_profile.title);
  PlaceMainWindow(false, 0, 0, kFramedWidth, IsNtProductType() ? kFramedHeightNt : kFramedHeightOther);
  g_createScreenWidth = ScreenWidth();
  platform::SetWindowTimerActs(BlinkTimerTickActs);
  SetWindowTimer(50);
  RaiseMainWindow();  // the focus and the foreground, as creation takes them
}

void Destroy() {
  if (!g_endReason) g_endReason = "end";  // the script's end statement
  g_displayState = kDisplayDestroying;
  g_mainLoopRunning = 0;
  SetWindowTimer(0);
  CloseMainWindow();
  PostWindowMessage(WindowMessage{kMsgQuit, 0, 0, 0, 0});
}

// WM_CLOSE: "OK" lets the window be destroyed; Cancel leaves everything as it was.
void Close() {
  RaiseMainWindow();
  if (RunQuitConfirmation() != kIdOk) return;
  g_endReason = "close";
  MainWindowProc(kMainWindow, kMsgDestroy, 0, 0);
}

void ToggleDisplay() {
  if (g_displayState == kDisplayFullScreen)
    RestoreDisplayMode();
  else if (g_displayState == kDisplayWindowed)
    ChangeDisplayTo800x600();
  // the state follows when the display change arrives
}

void DisplayChanged(int32_t lparam) {
  if (g_displayState == kDisplayDestroying) return;
  int width = lparam & 0xFFFF;
  int32_t next;
  bool popup;
  if (width == kScreenWidth) {
    popup = true;
    next = g_createScreenWidth == kScreenWidth ? kDisplayDesktop800 : kDisplayFullScreen;
  } else if (width == g_createScreenWidth) {
    popup = false;
    next = kDisplayWindowed;
  } else {
    popup = width < g_createScreenWidth;
    next = kDisplayOtherWidth;
  }
  WindowPlacement p = GetWindowPlacement();
  PlaceMainWindow(popup, p.x, p.y, p.w, p.h);
  MainWindowProc(kMainWindow, kMsgLayOut, 0, 0);
  g_displayState = next;
  TraceEvent("display").Int("state", next).Int("width", width);
  RaiseMainWindow();
}

// 0x401: the window's size for the display, centred on the screen.
void LayOut() {
  int sw = ScreenWidth(), sh = ScreenHeight();
  bool popup = GetWindowPlacement().popup;
  int w = kScreenWidth, h = kScreenHeight;
  if (sw > kScreenWidth) {
    w = kFramedWidth;
    h = IsNtProductType() ? kFramedHeightNt : kFramedHeightOther;
  } else {
    popup = true;
  }
  int x = (sw - w) / 2, y = (sh - h) / 2;
  PlaceMainWindow(popup, x < 0 ? 0 : x, y < 0 ? 0 : y, w, h);
  RaiseMainWindow();
  platform::Sleep(kLayoutSettleMs);
}

void MovieCursor(uint32_t hide) {
  if (ScreenWidth() == kScreenWidth) SetCursorPos(ScreenWidth(), ScreenHeight());
  if (hide == 1) {
    CaptureMouse(true);
    ShowCursor(false);
  } else {
    ShowCursor(true);
    CaptureMouse(false);
  }
}

}  // namespace

// A box's or dialog's own loop on the main thread (the quit confirmation)
// still runs the messages the interpreter sends and the 50 ms timer.
void ModalLoopStep() {
  static uint32_t lastTick = 0;
  if (ServiceSentMessage()) platform::NotifyWake();
  uint32_t now = platform::Now();
  if (now - lastTick >= 50) {
    lastTick = now;
    MainWindowProc(kMainWindow, kMsgTimer, 1, 0);
  }
}

// A dialog of the main thread (the quit confirmation, the register viewer) hands the window the
// messages that are not its input, as a dialog's loop dispatches them.
namespace {
void DispatchToMainWindow(const platform::WindowMessage& m) { DispatchWindowMessage(m.message, m.wparam, m.lparam); }
bool EngineStopping() { return g_stopRequest.load() != 0; }
}  // namespace

void MarkMainThread() {
  BindMainWindow(MainWindowProc);
  platform::SetModalLoopHook(ModalLoopStep);
  platform::SetDialogMessageHook(DispatchToMainWindow);
  platform::SetDialogStopHook(EngineStopping);
  BindSystemWindows();
}

namespace {

using platform::ControlKind;

constexpr platform::ControlTemplate kQuitControls[] = {
    {ControlKind::kStatic, -1, "終了します　よろしいですか？", 7, 9, 126, 8, platform::kCtlCentre},
    {ControlKind::kButton, platform::kIdOk, "OK", 14, 26, 50, 14, platform::kCtlDefault},
    {ControlKind::kButton, platform::kIdCancel, "ｷｬﾝｾﾙ", 76, 26, 50, 14, 0},
};
const platform::DialogResource kQuitConfirmation{101, "終了確認", "ＭＳ Ｐゴシック", 9, 140, 47, platform::kDlgCloseBox,
                                                 kQuitControls, std::size(kQuitControls)};
constexpr uint32_t kSignalLookMs = 10;

// OK and Cancel answer; Escape and the close box are Cancel. A stop signal
// answers Cancel: the main loop then closes the game as a signal does.
bool QuitProcedure(platform::Dialog* d, platform::DialogMessage message, int id, int, void*) {
  switch (message) {
    case platform::DialogMessage::kInit: {
      int answer;
      if (platform::TakeScriptedAnswer(&answer)) platform::EndDialog(d, answer);
      platform::DialogSetTimer(d, kSignalLookMs);
      return true;
    }
    case platform::DialogMessage::kTimer:
      if (platform::StopSignal()) platform::EndDialog(d, platform::kIdCancel);
      return true;
    case platform::DialogMessage::kCommand:
      if (id != platform::kIdOk && id != platform::kIdCancel) return false;
      platform::EndDialog(d, id);
      return true;
  }
  return false;
}

}  // namespace

const platform::DialogResource& QuitConfirmationTemplate() { return kQuitConfirmation; }

int RunQuitConfirmation() {
  static bool open = false;  // a second close request while it asks is the same question
  if (open) return platform::kIdCancel;
  open = true;
  int answer = platform::DialogRun(kQuitConfirmation, QuitProcedure, nullptr);
  open = false;
  return answer;
}

void DispatchWindowMessage(uint32_t message, uint32_t wparam, int32_t lparam) {
  MainWindowProc(kMainWindow, message, wparam, lparam);
  if (message != kMsgTimer) platform::NotifyWake();
}

int32_t MainWindowProc(uint32_t, uint32_t message, uint32_t wparam, int32_t lparam) {
  switch (message) {
    case kMsgCreate: Create(); break;
    case kMsgDestroy: Destroy(); break;
    case kMsgPaint:
      if (g_mainLoopRunning) Present(0, 0, kScreenWidth, kScreenHeight, g_pictures[kDisplaySurface], 0, 0);
      break;
    case kMsgClose: Close(); break;
    case kMsgActivateApp: break;
    case kMsgDisplayChange: DisplayChanged(lparam); break;
    case kMsgKeyDown:
    case kMsgCommand: KeyDown(wparam); break;
    case kMsgKeyUp: KeyUp(wparam); break;
    case kMsgTimer:
      if (BlinkTimerTickActs()) BlinkTimerTick();
      break;
    case kMsgLButtonDown:
    case kMsgMButtonDown:
      g_input.skipMode.store(0);
      StopAutoMode("click");
      ClickAtMessagePos();
      break;
    case kMsgLButtonUp: ReleaseLeftClick(); break;
    case kMsgRButtonDown:
      g_input.skipMode.store(0);
      StopAutoMode("click");
      LatchRightPress();
      break;
    case kMsgRButtonUp: ReleaseRightClick(); break;
    case kMsgMouseWheel: g_input.wheel.store(static_cast<int16_t>(wparam >> 16) > 0 ? 1 : 2); break;
    case kMsgMciNotify: RestartMidi(); break;
    case kMsgToggleDisplay: ToggleDisplay(); break;
    case kMsgLayOut: LayOut(); break;
    case kMsgLayOutFullScreen:
      MainWindowProc(kMainWindow, kMsgLayOut, 0, 0);
      g_displayState = kDisplayDesktop800;
      break;
    case kMsgMovieCursor: MovieCursor(wparam); break;
    case kMsgBringBack: RaiseMainWindow(); break;
    case kMsgMinimize: platform::MinimizeMainWindow(wparam != 0); break;
    default: break;
  }
  return 0;
}

}  // namespace qv
