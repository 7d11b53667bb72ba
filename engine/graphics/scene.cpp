#include "engine/graphics/scene.h"

#include "engine/core/process.h"
#include "engine/core/product.h"
#include "engine/graphics/blink.h"
#include "engine/graphics/gdi.h"
#include "engine/graphics/pixelops.h"
#include "engine/graphics/surface.h"
#include "engine/save/records.h"
#include "engine/script/registers.h"
#include "platform/clock.h"
#include "platform/codepage.h"

namespace qv {

namespace {

SceneState& Scene() { return g_game.scene; }

char FoldAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Equal names with ASCII letters compared without case; the second byte of a
// Shift-JIS pair is compared as it stands. Both names are read within size.
bool SameNameIgnoringCase(const char* a, const char* b, int size) {
  for (int i = 0; i < size; ++i) {
    if (a[i] == 0 || b[i] == 0) return a[i] == b[i];
    if (platform::IsSjisLead(static_cast<unsigned char>(a[i])) && i + 1 < size) {
      if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
      if (a[i + 1] == 0) return true;
      ++i;
      continue;
    }
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

const char* PictureName(int32_t surface) { return g_game.pictureName[surface]; }

// Puts the open-eye frame onto the slot's picture and resets the entry's cycle.
void PrepareBlink(CharacterSlot& slot, int entry) {
  const BlinkEntry& e = g_blinks[entry];
  BitBlt(g_pictures[slot.picture].dc, e.x, e.y, e.width, e.height, g_pictures[kBlinkFrameSurface].dc, 0, 0);
  slot.blinkIndex = entry;
  Scene().blinkPending = 1;
  BlinkState* state = SceneBlinkState(Scene(), entry);
  state->frame = 0;
  state->direction = 0;
  state->lastStep = platform::Now();
}

void DrawCharacter(CharacterSlot& slot, const Surface& target) {
  slot.blinkIndex = kNoBlink;
  if (slot.active != 1) return;
  // A saved game may carry any numbers: slots naming no picture surface are skipped.
  if (!IsPictureSurfaceNumber(slot.picture) || !IsPictureSurfaceNumber(slot.mask)) return;
  if (int entry = FindBlinkEntry(PictureName(slot.picture))) PrepareBlink(slot, entry);
  DrawMaskedCharacter(slot.x, slot.y, slot.width, slot.height, target, g_pictures[slot.picture],
                      g_pictures[slot.mask]);
}

void DrawPart(const OverlayPart& part, const Surface& target) {
  if (part.active != 1 || !IsPictureSurfaceNumber(part.source)) return;
  BlitRect(target, part.x, part.y, part.width, part.height, g_pictures[part.source], part.sourceX, part.sourceY, 1);
}

}  // namespace

SceneArg ParseSceneArg(const char* token) {
  if (token[0] == '@' && token[1] != 'I' && token[1] != 'i') return SceneArg{true, 0};
  return SceneArg{false, ResolveIntArg(token)};
}

bool IsPictureSurfaceNumber(int32_t n) { return n >= 0 && n < kPictureSurfaces; }
bool IsSceneSlotNumber(int32_t n) { return n >= 0 && n < kCharacterSlots; }

int FindBlinkEntry(const char* name) {
  for (int i = 1; i < kBlinkEntries; ++i) {
    if (g_blinks[i].picture[0] != 0 && SameNameIgnoringCase(g_blinks[i].picture, name, sizeof g_blinks[i].picture))
      return i;
  }
  return 0;
}

int SetCharacterParam(int32_t slot, int32_t a, int32_t b) {
  if (!IsSceneSlotNumber(slot)) return 0;
  Scene().slots[slot].spareA = a;
  Scene().slots[slot].spareB = b;
  return 1;
}

int SetCharacterOff(int32_t slot) {
  if (!IsSceneSlotNumber(slot)) return 0;
  Scene().slots[slot].active = 0;
  Scene().slots[slot].spareA = 0;
  return 1;
}

int SetCharacter(int32_t n, int32_t picture, int32_t mask, SceneArg x, SceneArg y, SceneArg width, SceneArg height) {
  if (!IsSceneSlotNumber(n) || !IsPictureSurfaceNumber(picture) || !IsPictureSurfaceNumber(mask)) return 0;
  CharacterSlot& slot = Scene().slots[n];
  slot.active = 1;
  slot.picture = picture;
  slot.mask = mask;
  const Surface& pic = g_pictures[picture];
  if (width.automatic) {
    slot.width = pic.header.width;
  } else {
    // A blink picture brings its own drawing width.
    const int entry = FindBlinkEntry(PictureName(picture));
    slot.width = entry ? g_blinks[entry].anchor : width.value;
  }
  slot.height = height.automatic ? pic.header.height : height.value;
  slot.x = x.automatic ? 400 - slot.width / 2 : x.value;
  slot.y = y.automatic ? 300 - slot.height / 2 : y.value;
  return 1;
}

int SetBackground(int32_t surface) {
  if (!IsPictureSurfaceNumber(surface)) return 0;
  g_game.backgroundSurface = surface;
  return 1;
}

int SetPartOff(int32_t part) {
  if (!IsSceneSlotNumber(part)) return 0;
  Scene().parts[part].active = 0;
  return 1;
}

int SetPart(int32_t n, int32_t source, SceneArg x, SceneArg y, SceneArg width, SceneArg height, int32_t sourceX,
            int32_t sourceY) {
  if (!IsSceneSlotNumber(n) || !IsPictureSurfaceNumber(source)) return 0;
  OverlayPart& part = Scene().parts[n];
  part.active = 1;
  part.source = source;
  part.sourceX = sourceX;
  part.sourceY = sourceY;
  // The automatic position centres on the character slot of the same number.
  const CharacterSlot& slot = Scene().slots[n];
  part.x = x.automatic ? 400 - slot.width / 2 : x.value;
  part.y = y.automatic ? 300 - slot.height / 2 : y.value;
  part.width = width.automatic ? g_pictures[source].header.width : width.value;
  part.height = height.automatic ? g_pictures[source].header.height : height.value;
  return 1;
}

int ComposeScene(int32_t target) {
  if (!IsPictureSurfaceNumber(target)) return 0;
  SetBlinkActive(0);
  const Surface& dst = g_pictures[target];
  const int32_t background = g_game.backgroundSurface;
  if (IsPictureSurfaceNumber(background)) {
    const Surface& bg = g_pictures[background];
    BitBlt(dst.dc, 0, 0, bg.header.width, bg.header.height, bg.dc, 0, 0);
  }
  for (CharacterSlot& slot : Scene().slots) DrawCharacter(slot, dst);
  for (const OverlayPart& part : Scene().parts) DrawPart(part, dst);
  if (g_game.messageWindowShown == 1)
    DrawMasked(dst, 0, 0, g_windowParts[0], 0, 0, 800, 600, g_windowParts[1], 0, 0);
  Scene().composedSurface = target;
  return 1;
}

}  // namespace qv
