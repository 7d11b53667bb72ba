#include "engine/ui/message_wait.h"

#include "engine/save/records.h"
#include "engine/script/command.h"
#include "engine/shell/input.h"
#include "platform/trace.h"
#include "platform/window.h"

namespace qv {

namespace {
int32_t g_waitMessage = -1;
constexpr int32_t kTextStartX = 118, kTextStartY = 440;

bool Answered(int skipAllowed) {
  if (TakeLeftClick()) return true;
  return skipAllowed && IsKeyDown(platform::kVkControl);
}
}  // namespace

void SetWaitMessageNumber(int32_t number) { g_waitMessage = number; }

int MessageWait(uint32_t, int skipAllowed) {
  platform::SetInputWait("message", g_waitMessage);
  int result = 1;
  while (!Answered(skipAllowed)) {
    if (!WaitStep(1)) {
      result = 0;
      break;
    }
  }
  platform::SetInputWait(nullptr);
  // Every message starts at the window's text origin unless a command moves it.
  g_game.textX = kTextStartX;
  g_game.textY = kTextStartY;
  return result;
}

}  // namespace qv
