// What a backend (sdl/ or headless/) provides to the platform layer: one
// table of functions, chosen by the frontend at start-up. Entries after the
// screen size are optional: null means the backend has no such device, and
// the platform layer does what a window that nobody sees would do.
#pragma once
#include <cstdint>
#include <string>

#include "platform/dialog_box.h"
#include "platform/window.h"

namespace platform {

struct Backend {
  const char* name;
  // Main thread: the next message from the player's devices, if one is due.
  bool (*pollInput)(WindowMessage* out);
  // Any thread: a modal box; returns kIdOk or kIdCancel. Texts are UTF-8.
  int (*messageBox)(const std::string& text, const std::string& title, uint32_t flags);
  // Any thread, after every copy into the backing image: the rows of it that
  // changed (h is 0 when the copy changed nothing).
  void (*invalidate)(int x, int y, int w, int h);
  void (*showCursor)(bool show);
  int screenWidth, screenHeight, bitsPerPixel;

  // Main thread, at every look for a message: pump the devices, show the picture.
  void (*service)() = nullptr;
  // Main thread, under the simulated clock: milliseconds until pollInput may
  // give a message or act (0: at the next look; kNoDeadline: only once the
  // window is woken). Null: at every look.
  uint32_t (*msUntilInput)() = nullptr;
  // Main thread, as a dialog that a script may answer opens: its answer, or
  // false when it waits for the player (null: always).
  bool (*scriptedAnswer)(int* answer) = nullptr;
  // Main thread: the window appears (its creation) and goes (its destruction).
  void (*openWindow)(const std::string& utf8Title) = nullptr;
  void (*closeWindow)() = nullptr;
  // Main thread: full screen on (the engine asked for 800x600) or off; false
  // when the change failed and the display stays as it was.
  bool (*setFullScreen)(bool on) = nullptr;
  // Main thread: the window's frame (popup: none) and outer rectangle, as the
  // engine laid it out in screen coordinates.
  void (*placeWindow)(bool popup, int x, int y, int w, int h) = nullptr;
  void (*raiseWindow)() = nullptr;
  // Main thread: the window goes to the task bar (true) or comes back.
  void (*minimizeWindow)(bool minimized) = nullptr;
  // Main thread: moves the pointer to a point of the picture; grabs it.
  void (*warpCursor)(int x, int y) = nullptr;
  void (*captureMouse)(bool on) = nullptr;
  // Any thread: the desktop's size now, when it can change while running.
  void (*desktopSize)(int* w, int* h) = nullptr;
  // Any thread: a short notice for the player over the picture for a few
  // seconds, drawn by the backend only (never into the backing image).
  void (*showNotice)(const std::string& utf8Text) = nullptr;
  // Any thread: the player's window choices (window.h SetWindowChoices).
  void (*setWindowChoices)(const WindowChoices& choices) = nullptr;
  // Any thread: where the window is or was; false when it never was.
  bool (*windowPlace)(WindowPlace* out) = nullptr;
  // Any thread: the window's icon, 0xAARRGGBB, top row first.
  void (*setIcon)(const std::vector<uint32_t>& argb, int w, int h) = nullptr;
  // Any thread: a mark kept over the picture's top right corner ("" none),
  // drawn by the backend only.
  void (*showMark)(const std::string& utf8Text) = nullptr;
  // Main thread: sleeps until the devices have something (or another thread
  // woke it), at most ms; null: the main loop sleeps its plain 10 ms steps.
  void (*waitForInput)(uint32_t ms) = nullptr;
  // Any thread: ends that sleep (something waits for the main thread).
  void (*wake)() = nullptr;
  // The backend keeps the pointer's position itself, from its own device
  // events; otherwise the position of each mouse message it hands over is it.
  bool tracksCursor = false;
};

void SetBackend(Backend* backend);
Backend* CurrentBackend();

// The cursor position the backend last reported, in client coordinates.
void SetCursorPosition(int x, int y);

}  // namespace platform
