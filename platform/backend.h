// What a backend (sdl/ or headless/) provides to the platform layer: one
// table of functions, chosen by the frontend at start-up.
#pragma once
#include <cstdint>
#include <string>

#include "platform/window.h"

namespace platform {

struct Backend {
  const char* name;
  // Main thread: the next message from the player's devices, if one is due.
  bool (*pollInput)(WindowMessage* out);
  // Any thread: a modal box; returns kIdOk or kIdCancel. Texts are UTF-8.
  int (*messageBox)(const std::string& text, const std::string& title, uint32_t flags);
  // Any thread: the rectangle of the backing image that changed.
  void (*invalidate)(int x, int y, int w, int h);
  void (*showCursor)(bool show);
  int screenWidth, screenHeight, bitsPerPixel;
};

void SetBackend(Backend* backend);
Backend* CurrentBackend();

// The cursor position the backend last reported, in client coordinates.
void SetCursorPosition(int x, int y);

}  // namespace platform
