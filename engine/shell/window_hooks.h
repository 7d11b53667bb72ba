// What the main window calls in other subsystems, and the main loop's side
// of messages sent from the interpreter thread.
#pragma once
#include <cstdint>

namespace qv {

// The 50 ms timer: one step of the eye blinker, taken when it would do
// anything (any thread may ask, the simulated clock's rests do).
bool BlinkTimerTickActs();
void BlinkTimerTick();
// The third Ctrl+Alt+Insert: the register viewer.
void OpenRegisterViewer();

// What the config window learns from the shell (the display, the installation).
void BindSystemWindows();
// Main thread: remembers which thread is the main one.
void MarkMainThread();

// The main window's own state (display states in main_window.h).
extern int32_t g_displayState;          // starts at 2, windowed
extern int32_t g_createScreenWidth;     // the screen's width when the window was created
extern int32_t g_viewerPresses;         // Ctrl+Alt+Insert presses towards the register viewer

}  // namespace qv
