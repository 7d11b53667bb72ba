// Commands on whole picture surfaces 0-17: loading, copying, mixing, showing
// the scene surface and shaking the screen. A surface number outside 0-17
// refuses the command (returns 1 and changes nothing, like every other
// refusal the script cannot see).
#pragma once
#include <cstdint>

namespace qv {

// Loads name into the surface and records the name for it, even when the load fails.
int LoadIntoSurface(const char* name, int32_t surface);
// Copies the whole surface and its picture name.
int CopySurface(int32_t destination, int32_t source);
int CopySurfaceRect(int32_t destination, int32_t x, int32_t y, int32_t width, int32_t height, int32_t source,
                    int32_t sourceX, int32_t sourceY, int keyed);
int BlendSurfaces(int32_t destination, int32_t x, int32_t y, int32_t first, int32_t firstX, int32_t firstY,
                  int32_t width, int32_t height, int32_t second, int32_t secondX, int32_t secondY, int32_t t);
// Scene surface to the display surface, presented whole.
int ShowSceneSurface();
// Surface 2 to the scene surface, then to the display surface; presents nothing.
int RecallScene();

// Presents the display surface at shrinking offsets: kind 0 horizontal, 1
// vertical, 2 a direction drawn from the clock at every step; other kinds do
// nothing. Returns 0 when the stop request ended it.
int ShakeScreen(int32_t kind, int32_t interval);

}  // namespace qv
