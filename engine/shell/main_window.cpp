#include "engine/shell/main_window.h"

#include <atomic>
#include <thread>

#include "engine/graphics/surface.h"
#include "engine/shell/errorbox.h"
#include "engine/shell/input.h"
#include "engine/shell/shell.h"
#include "engine/shell/window_hooks.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/window.h"

namespace qv {

int32_t g_displayState = 2;
int32_t g_viewerPresses = 0;

namespace {

using namespace platform;

struct SentMessage {
  uint32_t message, wparam;
  int32_t lparam;
  int32_t result;
  std::atomic<int> done;
};
std::atomic<SentMessage*> g_sent{nullptr};
std::thread::id g_mainThread;

void ClickAt(int x, int y) {
  g_input.skipMode.store(0);
  g_input.clickX.store(x);
  g_input.clickY.store(y);
  g_input.leftClick.store(1);
}

void KeyDown(uint32_t key, int x, int y) {
  g_input.skipMode.store(0);
  switch (key) {
    case kVkBack: g_input.back.store(1); break;
    case kVkReturn:
      ClickAt(x, y);
      g_input.enter.store(1);
      break;
    case kVkEscape: MainWindowProc(kMainWindow, kMsgClose, 0, 0); break;
    case kVkLeft: g_input.left.store(1); break;
    case kVkUp: g_input.up.store(1); break;
    case kVkRight: g_input.right.store(1); break;
    case kVkDown: g_input.down.store(1); break;
    case kVkInsert:
      if ((g_keyState[kVkControl] & 0x80) && (g_keyState[kVkMenu] & 0x80) && ++g_viewerPresses == 3) {
        g_viewerPresses = 0;
        OpenRegisterViewer();
      }
      break;
    case 'B': g_input.hotB.store(1); break;
    case 'E': g_input.hotE.store(1); break;
    case 'L': g_input.hotL.store(1); break;
    case 'P': g_input.hotP.store(1); break;
    case 'Q': g_input.hotQ.store(1); break;
    case 'S': g_input.hotS.store(1); break;
    case kVkF4: MainWindowProc(kMainWindow, kMsgUser, 0, 0); break;
    default: break;
  }
}

void KeyUp(uint32_t key) {
  switch (key) {
    case kVkBack: g_input.back.store(0); break;
    case kVkReturn:
      g_input.leftClick.store(0);
      g_input.enter.store(0);
      break;
    case kVkLeft: g_input.left.store(0); break;
    case kVkUp: g_input.up.store(0); break;
    case kVkRight: g_input.right.store(0); break;
    case kVkDown: g_input.down.store(0); break;
    default: break;
  }
}

// The quit confirmation: "OK" lets the window be destroyed.
void ConfirmQuit() {
  int answer = platform::MessageBox(J("終了します　よろしいですか？"), J("終了確認"), kMbOkCancel, BoxKind::kMessage);
  if (answer == kIdOk) {
    g_endReason = "close";
    MainWindowProc(kMainWindow, kMsgDestroy, 0, 0);
  }
}

}  // namespace

void MarkMainThread() { g_mainThread = std::this_thread::get_id(); }

int32_t MainWindowProc(uint32_t, uint32_t message, uint32_t wparam, int32_t lparam) {
  int x, y;
  GetCursorPos(&x, &y);
  switch (message) {
    case kMsgCreate: SetWindowTimer(50); break;
    case kMsgDestroy:
      if (!g_endReason) g_endReason = "end";  // the script's end statement
      g_displayState = 3;
      g_mainLoopRunning = 0;
      SetWindowTimer(0);
      PostWindowMessage(WindowMessage{kMsgQuit, 0, 0, 0, 0});
      break;
    case kMsgPaint:
      if (g_mainLoopRunning) Present(0, 0, 800, 600, g_pictures[kDisplaySurface], 0, 0);
      break;
    case kMsgClose: ConfirmQuit(); break;
    case kMsgKeyDown:
    case kMsgCommand: KeyDown(wparam, x, y); break;
    case kMsgKeyUp: KeyUp(wparam); break;
    case kMsgTimer:
      if (g_displayState != 3) BlinkTimerTick();
      break;
    case kMsgLButtonDown:
    case kMsgMButtonDown: ClickAt(x, y); break;
    case kMsgLButtonUp: g_input.leftClick.store(0); break;
    case kMsgRButtonDown:
      g_input.skipMode.store(0);
      g_input.rightClick.store(1);
      break;
    case kMsgRButtonUp: g_input.rightClick.store(0); break;
    case kMsgMouseWheel: g_input.wheel.store(static_cast<int16_t>(wparam >> 16) > 0 ? 1 : 2); break;
    default: break;
  }
  (void)lparam;
  return 0;
}

int32_t SendMainWindowMessage(uint32_t message, uint32_t wparam, int32_t lparam) {
  if (std::this_thread::get_id() == g_mainThread) return MainWindowProc(kMainWindow, message, wparam, lparam);
  SentMessage sent{message, wparam, lparam, 0, {0}};
  SentMessage* expected = nullptr;
  while (!g_sent.compare_exchange_strong(expected, &sent)) {
    expected = nullptr;
    platform::Sleep(1);
  }
  while (!sent.done.load()) platform::Sleep(1);
  return sent.result;
}

bool ServiceSentMessage() {
  SentMessage* sent = g_sent.load();
  if (!sent) return false;
  sent->result = MainWindowProc(kMainWindow, sent->message, sent->wparam, sent->lparam);
  g_sent.store(nullptr);
  sent->done.store(1);
  return true;
}

}  // namespace qv
