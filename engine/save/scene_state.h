// The scene description kept in the game state (so a saved game rebuilds the
// same screen): six character slots, six keyed overlay parts, the composed
// surface, the blink flags and one blink state per eye-blink entry. The
// layout is the save file's; the comments give offsets in the game state.
#pragma once
#include <cstddef>
#include <cstdint>

namespace qv {

constexpr int kCharacterSlots = 6;
constexpr int kOverlayParts = 6;
constexpr int kNoBlink = 255;  // a slot's blink index when its picture does not blink

struct CharacterSlot {
  int32_t active;  // 1: drawn by compositions
  int32_t picture, mask;  // picture surface numbers
  int32_t x, y;           // top-left on the target
  int32_t width, height;  // taken from the top-left of picture and mask
  int32_t blinkIndex;     // eye-blink entry, or kNoBlink; set by every composition
  int32_t spareA, spareB; // stored for scripts, read by nothing
};
static_assert(sizeof(CharacterSlot) == 40);

struct OverlayPart {
  int32_t active;  // 1: drawn
  int32_t source;  // picture surface number
  int32_t x, y;    // destination
  int32_t sourceX, sourceY;
  int32_t width, height;
};
static_assert(sizeof(OverlayPart) == 32);

struct BlinkState {
  int32_t frame;
  uint32_t lastStep;  // clock value of the last step; pauses push it into the future
  int32_t direction;  // 0: frames count up, 1: down
};
static_assert(sizeof(BlinkState) == 12);

// Blink states sit 44 bytes apart; only the first 12 bytes of each are used.
struct BlinkStateStep {
  BlinkState state;
  uint8_t unused[32];
};
static_assert(sizeof(BlinkStateStep) == 44);

struct SceneState {
  CharacterSlot slots[kCharacterSlots];  // 23916
  int32_t composedSurface;               // 24156: target of the last composition
  int32_t blinkActive;                   // 24160: mirrors g_blinkActive
  int32_t blinkPending;                  // 24164: the last composition found a blink picture
  OverlayPart parts[kOverlayParts];      // 24168
  // Entry 0's blink state would overlap overlay part 5 and is never used;
  // this is the rest of its 44-byte step.
  uint8_t unusedEntry0[12];              // 24360
  BlinkStateStep blinkSteps[30];         // 24372: entries 1 to 30
  BlinkState lastBlinkState;             // 25692: entry 31, ends at 25703
};
static_assert(sizeof(SceneState) == 1788);

// Offsets within the game state, where the scene state begins at 23916.
constexpr size_t kSceneStateOffset = 23916;
static_assert(kSceneStateOffset + offsetof(SceneState, slots) == 23916);
static_assert(kSceneStateOffset + offsetof(SceneState, composedSurface) == 24156);
static_assert(kSceneStateOffset + offsetof(SceneState, blinkActive) == 24160);
static_assert(kSceneStateOffset + offsetof(SceneState, blinkPending) == 24164);
static_assert(kSceneStateOffset + offsetof(SceneState, parts) == 24168);
static_assert(kSceneStateOffset + offsetof(SceneState, parts) + 5 * sizeof(OverlayPart) == 24328 + 44 * 0);
static_assert(kSceneStateOffset + offsetof(SceneState, blinkSteps) == 24328 + 44 * 1);
static_assert(kSceneStateOffset + offsetof(SceneState, blinkSteps) + 29 * sizeof(BlinkStateStep) == 24328 + 44 * 30);
static_assert(kSceneStateOffset + offsetof(SceneState, lastBlinkState) == 24328 + 44 * 31);
static_assert(kSceneStateOffset + sizeof(SceneState) == 25704);

// The blink state of eye-blink entry 1-31; nullptr for any other number.
inline BlinkState* SceneBlinkState(SceneState& scene, int entry) {
  if (entry >= 1 && entry <= 30) return &scene.blinkSteps[entry - 1].state;
  if (entry == 31) return &scene.lastBlinkState;
  return nullptr;
}

}  // namespace qv
