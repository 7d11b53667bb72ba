// The gallery dissolve: a new 800 x 600 picture replaces the screen in eight
// steps of two pixels in every 4 x 4 cell, each step at least 20 ms. The
// gallery screens, the scene menu and the installer's screens use it.
#pragma once
#include "engine/graphics/surface.h"

namespace qv {

constexpr int kDissolveSteps = 8;
constexpr uint32_t kDissolveStepMs = 20;

// Copies step's two pixels of every cell from source to target (both 800 x 600).
void DissolveStep(const Surface& source, const Surface& target, int step);
// Dissolves source onto the display surface, presenting each step. Returns 1,
// or 0 when the stop request ended it.
int GalleryDissolve(const Surface& source);

}  // namespace qv
