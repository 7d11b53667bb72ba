// The main window's procedure and the way other threads talk to it.
#pragma once
#include <cstdint>

#include "engine/core/window_messages.h"

namespace platform {
struct DialogResource;
}

namespace qv {

// The display states.
enum : int32_t {
  kDisplayFullScreen = 1,      // switched to 800x600 from a wider desktop
  kDisplayWindowed = 2,
  kDisplayDestroying = 3,      // no more display changes or timer work
  kDisplayDesktop800 = 4,      // full screen on a desktop that is itself 800 wide
  kDisplayOtherWidth = 5,      // after a change to some other display width
};

int32_t MainWindowProc(uint32_t window, uint32_t message, uint32_t wparam, int32_t lparam);
// A message taken from the queue, to the window procedure; then the waits of
// the interpreter that sleep until something changes are woken (not for the
// timer, whose blinking none of them looks at).
void DispatchWindowMessage(uint32_t message, uint32_t wparam, int32_t lparam);

const platform::DialogResource& QuitConfirmationTemplate();  // tests
// Main thread: the quit confirmation, dialog 101; returns the id of the button that closed it (1 OK, 2 Cancel).
int RunQuitConfirmation();

}  // namespace qv
