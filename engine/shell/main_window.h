// The main window's procedure and the way other threads talk to it.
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
};

// The display states.
enum : int32_t {
  kDisplayFullScreen = 1,      // switched to 800x600 from a wider desktop
  kDisplayWindowed = 2,
  kDisplayDestroying = 3,      // no more display changes or timer work
  kDisplayDesktop800 = 4,      // full screen on a desktop that is itself 800 wide
  kDisplayOtherWidth = 5,      // after a change to some other display width
};

int32_t MainWindowProc(uint32_t window, uint32_t message, uint32_t wparam, int32_t lparam);
// Runs the message through the procedure on the main thread and returns its
// result; from the interpreter thread it waits until the main thread has done so.
int32_t SendMainWindowMessage(uint32_t message, uint32_t wparam, int32_t lparam);

// The quit confirmation, dialog 101; returns the id of the button that closed it (1 OK, 2 Cancel).
int RunQuitConfirmation();

}  // namespace qv
