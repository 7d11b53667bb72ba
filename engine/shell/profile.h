// The game profile "qv-profile.toml": the product data the engine needs
// (keys, window title, speaker table, eye-blink table), shipped with the game data.
#pragma once
#include "engine/core/product.h"
#include <cstddef>

namespace qv {

// Parses the profile at hostPath into g_profile, g_speakers and g_blinks.
// Returns 1, or 0 with a one-line reason (UTF-8) in error.
int LoadProfile(const char* hostPath, char* error, size_t errorSize);
// The same for the game's own profile, read through its Windows path (a
// game folder's drive or a disc image); the icon and the soundfont it names
// beside itself are given host paths (a private copy for a file on a disc image).
int LoadGameProfile(const char* windowsPath, char* error, size_t errorSize);

}  // namespace qv
