#include "engine/core/input.h"

#include "engine/core/process.h"
#include "platform/window.h"

namespace qv {

InputLatches g_input;

namespace {

int Take(std::atomic<int32_t>& latch) {
  if (latch.load() == 0) return 0;
  latch.store(0);
  return 1;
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

int TakeLeftClick() { return Take(g_input.leftClick); }
int TakeRightClick() { return Take(g_input.rightClick); }

int TakeClickIn(int left, int top, int right, int bottom) {
  if (g_input.leftClick.load() == 0) return 0;
  int x = g_input.clickX.load(), y = g_input.clickY.load();
  if (!(left < x && x < right && top < y && y < bottom)) return 0;
  g_input.leftClick.store(0);
  return 1;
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

void SetClickState(int flag, int, int) { g_input.leftClick.store(flag); }

}  // namespace qv
