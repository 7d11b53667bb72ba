#include "engine/core/input.h"

#include "engine/core/process.h"
#include "platform/clock.h"
#include "platform/window.h"

namespace qv {

InputLatches g_input;

namespace {

int Take(std::atomic<int32_t>& latch) {
  if (latch.load() == 0) return 0;
  latch.store(0);
  return 1;
}

// The count is read before the latch: a press that lands between the two
// reads stays unseen, so the next check sees it too.
int TakeClick(std::atomic<int32_t>& latch, std::atomic<int32_t>& presses, std::atomic<int32_t>& seen) {
  const int32_t count = presses.load();
  if (latch.load() == 0) return 0;
  latch.store(0);
  seen.store(count);
  return 1;
}

void Release(std::atomic<int32_t>& latch, const std::atomic<int32_t>& presses, const std::atomic<int32_t>& seen) {
  if (seen.load() == presses.load()) latch.store(0);
}

// The latch is set before the count grows, for the order TakeClick reads them in.
void Latch(std::atomic<int32_t>& latch, std::atomic<int32_t>& presses) {
  latch.store(1);
  presses.fetch_add(1);
}

std::atomic<int32_t>* ArrowLatch(int virtualKey) {
  switch (virtualKey) {
    case platform::kVkBack: return &g_input.back;
    case platform::kVkReturn: return &g_input.enter;
    case platform::kVkLeft: return &g_input.left;
    case platform::kVkUp: return &g_input.up;
    case platform::kVkRight: return &g_input.right;
    case platform::kVkDown: return &g_input.down;
    default: return nullptr;
  }
}

}  // namespace

void LatchLeftPress(int x, int y) {
  g_input.clickX.store(x);
  g_input.clickY.store(y);
  Latch(g_input.leftClick, g_input.leftPresses);
}
void ReleaseLeftClick() { Release(g_input.leftClick, g_input.leftPresses, g_input.leftSeen); }
void LatchRightPress() { Latch(g_input.rightClick, g_input.rightPresses); }
void ReleaseRightClick() { Release(g_input.rightClick, g_input.rightPresses, g_input.rightSeen); }

int TakeLeftClick() { return TakeClick(g_input.leftClick, g_input.leftPresses, g_input.leftSeen); }
int TakeRightClick() { return TakeClick(g_input.rightClick, g_input.rightPresses, g_input.rightSeen); }

// A click outside is left latched, and counts as seen: from now on its
// button's release clears it, as for a click a check saw while it was held.
int TakeClickIn(int left, int top, int right, int bottom) {
  const int32_t count = g_input.leftPresses.load();
  if (g_input.leftClick.load() == 0) return 0;
  int x = g_input.clickX.load(), y = g_input.clickY.load();
  const bool inside = left < x && x < right && top < y && y < bottom;
  if (inside) g_input.leftClick.store(0);
  g_input.leftSeen.store(count);
  platform::NotifyWindowWake();  // the keyboard sample may let the click go now
  return inside ? 1 : 0;
}

int IsCursorIn(uint32_t, int left, int top, int right, int bottom) {
  int x, y;
  platform::GetCursorPos(&x, &y);
  return left < x && x < right && top < y && y < bottom ? 1 : 0;
}

int IsKeyDown(int virtualKey) {
  if (virtualKey == platform::kVkControl && g_input.skipMode.load()) return 1;
  if (virtualKey == platform::kVkReturn) return g_input.enter.load() ? 1 : 0;
  if (virtualKey == platform::kVkBack) return g_input.back.load() ? 1 : 0;
  return (platform::ReadKeyState(g_keyState, virtualKey) & 0x80) ? 1 : 0;
}

int IsCtrlDownNow() {
  uint8_t table[256];
  platform::GetKeyboardState(table);
  return (table[platform::kVkControl] & 0x80) ? 1 : 0;
}

int TakeKey(int virtualKey) {
  std::atomic<int32_t>* latch = ArrowLatch(virtualKey);
  return latch ? Take(*latch) : 0;
}

int GetWheel(int clear) {
  int value = g_input.wheel.load();
  if (clear == 1) g_input.wheel.store(0);
  return value;
}

// Also what a check has seen: a press the wait clears is gone, not put off.
void SetClickState(int flag, int, int) {
  g_input.leftClick.store(flag);
  g_input.leftSeen.store(g_input.leftPresses.load());
}

}  // namespace qv
