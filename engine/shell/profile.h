// The game profile "qv-profile.toml": the product data the engine needs
// (keys, window title, speaker table, eye-blink table), shipped with the game data.
#pragma once
#include "engine/core/product.h"
#include <cstddef>

namespace qv {

// Parses the profile at hostPath into g_profile, g_speakers and g_blinks.
// Returns 1, or 0 with a one-line reason (UTF-8) in error.
int LoadProfile(const char* hostPath, char* error, size_t errorSize);

}  // namespace qv
