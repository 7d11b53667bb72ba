// The interactive backend: the game window, keyboard, mouse and game
// controllers through SDL2. Only the main thread calls SDL; other threads
// hand their presents and message boxes to it.
#pragma once
#include <string>

#include "platform/scaling.h"

namespace platform {

struct SdlOptions {
  WindowScale windowScale = WindowScale::k1x;
  ScaleFilter fullScreenFilter = ScaleFilter::kAuto;
  // Given on the command line: the player's settings file does not change them at start-up.
  bool windowScaleGiven = false, fullScreenFilterGiven = false;
  bool vsync = true;
};

// Main thread, before the engine starts: opens the display and installs the
// backend. False, with the reason, when there is no display to show a window on.
bool StartSdl(const SdlOptions& options, std::string* error);
// Main thread, after the engine has ended.
void StopSdl();

// The sound device (44,100 Hz stereo) pulling the mixer every bufferFrames
// frames; false with the reason when there is none (the game then plays silent).
bool StartSdlAudio(int bufferFrames, std::string* error);
void StopSdlAudio();

}  // namespace platform
