// Surfaces: the 16-bit drawing records nearly every drawing operation takes,
// passed by value, and the fixed set the game window owns.
#pragma once
#include <atomic>
#include <cstdint>

#include "engine/archive/pack.h"
#include "engine/graphics/gdi.h"

namespace qv {

struct Surface {
  uint32_t dc;
  uint16_t* pixels;  // bottom-up rows of header.width pixels
  BitmapInfoHeader header;
  uint32_t previousBitmap;
  uint32_t bitmap;
};

constexpr int kDisplaySurface = 0;
constexpr int kSceneSurface = 1;
constexpr int kWindowParts = 5;

extern Surface g_pictures[18];
extern Surface g_windowParts[kWindowParts];
extern Surface g_decode;  // 2048 x 2048
extern PackRecord g_cgPack;
extern std::atomic<int32_t> g_presentBusy;
extern std::atomic<int32_t> g_blinkBusy;

// Pixel address of (x, y), counted from the top-left.
inline uint16_t* PixelAt(const Surface& s, int x, int y) {
  return s.pixels + static_cast<long>(s.header.height - 1 - y) * s.header.width + x;
}

// Makes the surfaces and opens the picture pack folder + base + ".idx"/".pak".
// Returns the window handle, or 0 after its error box.
uint32_t CreateGameWindow(const char* folder, const char* packBaseName);
// The fixed surfaces alone: the 18 pictures, the 5 window parts, the decode surface.
void CreateGameSurfaces();
Surface CreateSurface(uint32_t compatibleDc, int width, int height);
// A new surface of from's size holding a copy of its pixels (all 0 when from has none).
Surface CopySurface(uint32_t compatibleDc, const Surface& from);
void ReleaseSurface(const Surface& s);
void Present(int x, int y, int width, int height, const Surface& s, int sx, int sy);
// Present of a surface unchanged since it was last presented with the same
// rectangles: no copy when the window has shown nothing else since.
void PresentAgain(int x, int y, int width, int height, const Surface& s, int sx, int sy);
int ReleaseGameSurfaces(uint32_t window);
uint32_t GetGameWindow();

}  // namespace qv
