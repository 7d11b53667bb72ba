#include "engine/ui/hide_window.h"

#include <cstring>

#include "engine/graphics/gdi.h"
#include "engine/graphics/pixelops.h"
#include "engine/graphics/surface.h"
#include "engine/save/records.h"
#include "engine/shell/input.h"
#include "engine/shell/shell.h"
#include "platform/clock.h"
#include "platform/trace.h"
#include "platform/window.h"

namespace qv {

namespace {

// Offsets within the game state's scene bytes (they start at 23916).
constexpr int kSlotsAt = 0, kSlotSize = 40, kPartsAt = 252, kPartSize = 32, kSlotCount = 6;

int32_t SceneInt(int offset) {
  int32_t v;
  std::memcpy(&v, g_game.scene + offset, sizeof v);
  return v;
}

bool IsPicture(int32_t n) { return n >= 0 && n < kPictureSurfaces; }

void DrawCharacters(const Surface& dst) {
  for (int k = 0; k < kSlotCount; ++k) {
    int at = kSlotsAt + k * kSlotSize;
    if (SceneInt(at) != 1) continue;
    int32_t picture = SceneInt(at + 4), mask = SceneInt(at + 8);
    if (!IsPicture(picture) || !IsPicture(mask)) continue;
    DrawMaskedCharacter(SceneInt(at + 12), SceneInt(at + 16), SceneInt(at + 20), SceneInt(at + 24), dst,
                        g_pictures[picture], g_pictures[mask]);
  }
}

void DrawParts(const Surface& dst) {
  for (int k = 0; k < kSlotCount; ++k) {
    int at = kPartsAt + k * kPartSize;
    if (SceneInt(at) != 1) continue;
    int32_t source = SceneInt(at + 4);
    if (!IsPicture(source)) continue;
    BlitRect(dst, SceneInt(at + 8), SceneInt(at + 12), SceneInt(at + 24), SceneInt(at + 28), g_pictures[source],
             SceneInt(at + 16), SceneInt(at + 20), 1);
  }
}

bool TakeEitherClick() { return TakeLeftClick() || TakeRightClick(); }

}  // namespace

void DrawSceneWithoutWindow(const Surface& dst) {
  int32_t background = g_game.backgroundSurface;
  if (IsPicture(background)) BitBlt(dst.dc, 0, 0, 800, 600, g_pictures[background].dc, 0, 0);
  DrawCharacters(dst);
  DrawParts(dst);
}

int HideMessageWindow(const char* waitKind, int64_t waitDetail) {
  const Surface& display = g_pictures[kDisplaySurface];
  Surface saved = CreateSurface(display.dc, 800, 600);
  BitBlt(saved.dc, 0, 0, 800, 600, display.dc, 0, 0);
  DrawSceneWithoutWindow(display);
  Present(0, 0, 800, 600, display, 0, 0);
  platform::SetInputWait(waitKind, waitDetail);
  int result = 1;
  while (!TakeEitherClick()) {
    platform::Sleep(IsKeyDown(platform::kVkControl) ? 4 : 1);
    if (g_stopRequest.load()) {
      result = 0;
      break;
    }
  }
  BitBlt(display.dc, 0, 0, 800, 600, saved.dc, 0, 0);
  Present(0, 0, 800, 600, display, 0, 0);
  ReleaseSurface(saved);
  return result;
}

}  // namespace qv
