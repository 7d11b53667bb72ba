#include "engine/extras/dissolve.h"

#include "engine/script/command.h"
#include "platform/clock.h"

namespace qv {

namespace {

struct CellPixel {
  int x, y;
};
// The two in-cell positions of each step; after the eighth every pixel is new.
constexpr CellPixel kStepPixels[kDissolveSteps][2] = {
    {{0, 0}, {2, 2}}, {{2, 0}, {0, 2}}, {{1, 1}, {3, 3}}, {{3, 1}, {1, 3}},
    {{2, 1}, {0, 3}}, {{2, 3}, {0, 1}}, {{3, 0}, {1, 2}}, {{1, 0}, {3, 2}},
};
constexpr int kWidth = 800, kHeight = 600, kCell = 4;

}  // namespace

void DissolveStep(const Surface& source, const Surface& target, int step) {
  for (const CellPixel& p : kStepPixels[step])
    for (int y = p.y; y < kHeight; y += kCell)
      for (int x = p.x; x < kWidth; x += kCell) *PixelAt(target, x, y) = *PixelAt(source, x, y);
}

int GalleryDissolve(const Surface& source) {
  const Surface& display = g_pictures[kDisplaySurface];
  for (int step = 0; step < kDissolveSteps; ++step) {
    const uint32_t begun = platform::Now();
    DissolveStep(source, display, step);
    Present(0, 0, kWidth, kHeight, display, 0, 0);
    while (platform::Now() - begun <= kDissolveStepMs)
      if (!WaitStep(1)) return 0;
  }
  return 1;
}

}  // namespace qv
