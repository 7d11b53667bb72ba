// What the main window calls in other subsystems, and the main loop's side
// of messages sent from the interpreter thread.
#pragma once
#include <cstdint>

namespace qv {

// The 50 ms timer: one step of the eye blinker.
void BlinkTimerTick();
// The third Ctrl+Alt+Insert: the register viewer.
void OpenRegisterViewer();

// Main thread: remembers which thread is the main one.
void MarkMainThread();
// Main thread: runs a message another thread is waiting on; true if there was one.
bool ServiceSentMessage();

extern int32_t g_displayState;

}  // namespace qv
