// The media libraries (FFmpeg, FluidSynth) are opened at run time, at their
// first use; the player opens them ahead, beside its start-up.
#pragma once
#include <string>

namespace platform {

// Starts opening the media libraries on a thread of their own; their first
// use waits for it. Called once on the main thread, before the engine starts.
void PreloadMediaLibraries();

// Opens them now (or waits for the preload): false, with the library or the
// functions missing, when one of them cannot be.
bool OpenMediaLibraries(std::string* error);

}  // namespace platform
