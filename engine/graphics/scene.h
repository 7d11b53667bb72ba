// The scene description in the game state and its composition: a background
// surface, six masked characters, six keyed overlay parts and the
// message-window frame, drawn onto one picture surface.
#pragma once
#include "engine/core/product.h"
#include <cstdint>

namespace qv {

// An argument that accepts the automatic form: "@" followed by anything but
// I/i selects the value the command computes.
struct SceneArg {
  bool automatic;
  int32_t value;
};
// Reads such an argument from its token: "@I" n is a local register, any
// other "@..." automatic, anything else a decimal number.
SceneArg ParseSceneArg(const char* token);

bool IsPictureSurfaceNumber(int32_t n);  // 0-17
bool IsSceneSlotNumber(int32_t n);       // 0-5, character slots and overlay parts

// Eye-blink entry (1-31) whose picture name equals name, case ignored; 0 for none.
int FindBlinkEntry(const char* name);

// The scene commands with their arguments read. Numbers out of range refuse
// the command (returns 0) and leave the scene state untouched.
int SetCharacterParam(int32_t slot, int32_t a, int32_t b);                  // command 5
int SetCharacterOff(int32_t slot);                                          // command 11
int SetCharacter(int32_t slot, int32_t picture, int32_t mask, SceneArg x, SceneArg y, SceneArg width,
                 SceneArg height);                                          // command 12
int SetBackground(int32_t surface);                                         // command 13
int SetPartOff(int32_t part);                                               // command 15
int SetPart(int32_t part, int32_t source, SceneArg x, SceneArg y, SceneArg width, SceneArg height,
            int32_t sourceX, int32_t sourceY);                              // command 16

// Builds the described scene on picture surface target and records target
// as the composed surface. Clears the blink-active flag first and marks blink
// pictures for the next transition. 0 when target is not a picture surface.
int ComposeScene(int32_t target);

}  // namespace qv
