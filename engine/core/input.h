// The input latches that the main window sets and the interpreter takes.
#pragma once
#include <atomic>
#include <cstdint>

namespace qv {

struct InputLatches {
  std::atomic<int32_t> leftClick{0}, rightClick{0};
  // Presses latched and presses a check has looked at, per button. While they
  // differ, a release leaves the click latched: a click whose button went up
  // before the next check (a quick tap) is still seen by that check.
  std::atomic<int32_t> leftPresses{0}, leftSeen{0}, rightPresses{0}, rightSeen{0};
  std::atomic<int32_t> clickX{0}, clickY{0};
  std::atomic<int32_t> wheel{0};
  std::atomic<int32_t> enter{0}, back{0};
  std::atomic<int32_t> left{0}, up{0}, right{0}, down{0};
  std::atomic<int32_t> hotS{0}, hotL{0}, hotP{0}, hotB{0}, hotE{0}, hotQ{0};
  std::atomic<int32_t> quickSave{0}, quickLoad{0};  // F5, F9
  std::atomic<int32_t> autoToggle{0};                      // A: auto mode on or off
  std::atomic<int32_t> pageUp{0}, pageDown{0}, escape{0};  // the backlog's keys (Escape while it shows)
  std::atomic<int32_t> skipMode{0};
};
extern InputLatches g_input;

// The main thread's side: a press latches a click (the left one at x, y); a
// release (button up, Enter up, the poll finding the button up) clears it
// unless no check has looked at the press yet.
void LatchLeftPress(int x, int y);
void ReleaseLeftClick();
void LatchRightPress();
void ReleaseRightClick();

int TakeLeftClick();
int TakeRightClick();
int TakeClickIn(int left, int top, int right, int bottom);
int IsCursorIn(uint32_t window, int left, int top, int right, int bottom);
int IsKeyDown(int virtualKey);
int IsCtrlDownNow();
int TakeKey(int virtualKey);
int GetWheel(int clear);
void SetClickState(int flag, int a, int b);

}  // namespace qv
