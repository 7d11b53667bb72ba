#include "engine/graphics/picture_commands.h"

#include "engine/graphics/gdi.h"
#include "engine/graphics/picture.h"
#include "engine/graphics/pixelops.h"
#include "engine/graphics/scene.h"
#include "engine/graphics/surface.h"
#include "engine/save/records.h"
#include "engine/script/command.h"
#include "engine/script/registers.h"
#include "platform/clock.h"

namespace qv {

namespace {

constexpr int kWidth = 800, kHeight = 600;

const Surface& Picture(int32_t n) { return g_pictures[n]; }

// Waits until more than interval ms have passed since start, 1 ms (4 ms while
// skipping) at a time; 0 on the stop request.
int HoldSince(uint32_t start, int32_t interval) {
  while (static_cast<int64_t>(platform::Now() - start) <= interval) {
    if (!WaitStep(1)) return 0;
  }
  return 1;
}

struct Offsets {
  int x1, y1, x2, y2;
};

Offsets ShakeOffsets(int32_t kind, int a) {
  const int direction = kind == 2 ? static_cast<int>(platform::NowForChoice() & 3) : kind;
  switch (direction) {
    case 0: return {a, 0, -a, 0};
    case 1: return {0, a, 0, -a};
    case 2: return {-a, a, a, -a};
    default: return {a, a, -a, -a};
  }
}

int PresentShifted(int x, int y, int32_t interval) {
  const uint32_t start = platform::Now();
  Present(x, y, kWidth, kHeight, Picture(kDisplaySurface), 0, 0);
  return HoldSince(start, interval);
}

}  // namespace

int LoadIntoSurface(const char* name, int32_t surface) {
  if (!IsPictureSurfaceNumber(surface)) return 1;
  LoadPicture(name, Picture(surface));
  CopyTextField(g_game.pictureName[surface], kNameSize, name);
  return 1;
}

int CopySurface(int32_t destination, int32_t source) {
  if (!IsPictureSurfaceNumber(destination) || !IsPictureSurfaceNumber(source)) return 1;
  BitBlt(Picture(destination).dc, 0, 0, kWidth, kHeight, Picture(source).dc, 0, 0);
  CopyTextField(g_game.pictureName[destination], kNameSize, g_game.pictureName[source]);
  return 1;
}

int CopySurfaceRect(int32_t destination, int32_t x, int32_t y, int32_t width, int32_t height, int32_t source,
                    int32_t sourceX, int32_t sourceY, int keyed) {
  if (!IsPictureSurfaceNumber(destination) || !IsPictureSurfaceNumber(source)) return 1;
  if (keyed)
    BlitRect(Picture(destination), x, y, width, height, Picture(source), sourceX, sourceY, 1);
  else
    BitBlt(Picture(destination).dc, x, y, width, height, Picture(source).dc, sourceX, sourceY);
  return 1;
}

int BlendSurfaces(int32_t destination, int32_t x, int32_t y, int32_t first, int32_t firstX, int32_t firstY,
                  int32_t width, int32_t height, int32_t second, int32_t secondX, int32_t secondY, int32_t t) {
  if (!IsPictureSurfaceNumber(destination) || !IsPictureSurfaceNumber(first) || !IsPictureSurfaceNumber(second))
    return 1;
  CrossBlend(Picture(destination), x, y, Picture(first), firstX, firstY, width, height, Picture(second), secondX,
             secondY, t);
  return 1;
}

int ShowSceneSurface() {
  BitBlt(Picture(kDisplaySurface).dc, 0, 0, kWidth, kHeight, Picture(kSceneSurface).dc, 0, 0);
  Present(0, 0, kWidth, kHeight, Picture(kDisplaySurface), 0, 0);
  return 1;
}

int RecallScene() {
  BitBlt(Picture(kSceneSurface).dc, 0, 0, kWidth, kHeight, Picture(2).dc, 0, 0);
  BitBlt(Picture(kDisplaySurface).dc, 0, 0, kWidth, kHeight, Picture(kSceneSurface).dc, 0, 0);
  return 1;
}

int ShakeScreen(int32_t kind, int32_t interval) {
  if (kind < 0 || kind > 2) return 1;
  for (int level = 8; level >= 1; --level) {
    const int a = level * level;
    for (int step = 0; step < 2; ++step) {
      const Offsets o = ShakeOffsets(kind, a);
      if (!PresentShifted(o.x1, o.y1, interval) || !PresentShifted(o.x2, o.y2, interval)) return 0;
    }
  }
  return 1;
}

}  // namespace qv
