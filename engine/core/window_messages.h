// Messages to the one main window, from any thread: the window's private
// message numbers and the sent-message hand-over to the main thread.
#pragma once
#include <cstdint>

namespace qv {

// The window's private messages.
enum : uint32_t {
  kMsgToggleDisplay = 0x400,     // WM_USER: windowed <-> full screen (start-up, F4, the config window)
  kMsgLayOut = 0x401,            // lay the window out for the current display
  kMsgLayOutFullScreen = 0x406,  // start-up on an 800x600 desktop: full screen without a mode change
  kMsgMovieCursor = 0x40C,       // wparam 1: hide the cursor for a movie; else show it again
  kMsgMovieEvent = 0x40D,        // the movie player's notification: default processing only
  kMsgBringBack = 0x40F,         // a system window closed: bring the main window back
  kMsgMinimize = 0x410,          // wparam 1: minimise the main window (the uninstaller runs); 0: show it again
};

using WindowProcedure = int32_t (*)(uint32_t window, uint32_t message, uint32_t wparam, int32_t lparam);

// Main thread: names the main window's procedure and makes the calling thread the main one.
void BindMainWindow(WindowProcedure procedure);
// Runs the message through the procedure on the main thread and returns its
// result; from another thread it waits until the main thread has done so.
int32_t SendMainWindowMessage(uint32_t message, uint32_t wparam, int32_t lparam);
// Main thread: runs a message another thread is waiting on; true if there was one.
bool ServiceSentMessage();

}  // namespace qv
