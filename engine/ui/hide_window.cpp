#include "engine/ui/hide_window.h"

#include "engine/core/input.h"
#include "engine/core/process.h"
#include "engine/graphics/gdi.h"
#include "engine/graphics/pixelops.h"
#include "engine/graphics/surface.h"
#include "engine/save/records.h"
#include "engine/save/scene_state.h"
#include "platform/clock.h"
#include "platform/trace.h"
#include "platform/window.h"

namespace qv {

namespace {

bool IsPicture(int32_t n) { return n >= 0 && n < kPictureSurfaces; }

void DrawCharacters(const Surface& dst) {
  for (const CharacterSlot& slot : g_game.scene.slots) {
    if (slot.active != 1 || !IsPicture(slot.picture) || !IsPicture(slot.mask)) continue;
    DrawMaskedCharacter(slot.x, slot.y, slot.width, slot.height, dst, g_pictures[slot.picture],
                        g_pictures[slot.mask]);
  }
}

void DrawParts(const Surface& dst) {
  for (const OverlayPart& part : g_game.scene.parts) {
    if (part.active != 1 || !IsPicture(part.source)) continue;
    BlitRect(dst, part.x, part.y, part.width, part.height, g_pictures[part.source], part.sourceX, part.sourceY, 1);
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

void ClearMenuRequests() {
  for (auto* r : {&g_input.hotS, &g_input.hotL, &g_input.hotP, &g_input.hotB, &g_input.hotE, &g_input.hotQ,
                  &g_input.quickSave, &g_input.quickLoad})
    r->store(0);
}

int HideMessageWindow(const char* waitKind, int64_t waitDetail) {
  const Surface& display = g_pictures[kDisplaySurface];
  Surface saved = CopySurface(display.dc, display);
  DrawSceneWithoutWindow(display);
  Present(0, 0, 800, 600, display, 0, 0);
  platform::SetInputWait(waitKind, waitDetail);
  int result = 1;
  for (;;) {
    const uint64_t seen = platform::WakeCount();
    if (TakeEitherClick()) break;
    SleepUntilWokenOrStopping(IsKeyDown(platform::kVkControl) ? 4 : 1, seen, platform::kNoDeadline);
    if (g_stopRequest.load()) {
      result = 0;
      break;
    }
  }
  BitBlt(display.dc, 0, 0, 800, 600, saved.dc, 0, 0);
  Present(0, 0, 800, 600, display, 0, 0);
  ReleaseSurface(saved);
  ClearMenuRequests();  // keys pressed while the window was hidden do nothing
  return result;
}

}  // namespace qv
