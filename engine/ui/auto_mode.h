// Auto mode: the A key (a controller's Y) turns it on at a message wait; the
// wait then ends by itself once the voice has ended and a pause has passed
// that grows with the message's length, and it goes on so from message to
// message until any click, key, menu or the backlog stops it. It only ever
// ends message waits: it never chooses at a branch menu, never acts in a
// dialog. While it is on the window shows the mark "AUTO" over the picture.
#pragma once
#include <cstdint>

namespace qv {

// The pause after the voice: (kAutoBaseMs + kAutoPerCellMs per cell shown)
// at speed 50, from twice that at speed 0 to a quarter of it at speed 100.
constexpr uint32_t kAutoBaseMs = 1000, kAutoPerCellMs = 60;
uint32_t AutoPauseMs(int cells, int speed);

bool AutoModeOn();
// Any thread: turns it off (traced with why) when it was on.
void StopAutoMode(const char* why);

// What one message wait keeps for it.
struct AutoWait {
  bool ready = false;     // the voice had ended at the last look
  uint32_t readyAt = 0;   // when it was first seen ended
};

// One pass of a message wait showing the current message: takes the A key
// (toggling), and true when auto mode ends the wait now.
bool AutoModePass(AutoWait* wait);

}  // namespace qv
