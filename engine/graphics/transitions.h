// Screen transitions: the display surface (what the window shows) gives way,
// step by step, to the composed scene on the scene surface.
#pragma once
#include <cstdint>

namespace qv {

enum TransitionType {
  kTransitionCut = 0,
  kTransitionFade = 1,
  kTransitionRuleWipe = 2,
  kTransitionMosaic = 3,
  kTransitionDissolve = 4,
  kTransitionStripes = 5,
  kTransitionBlinds = 6,
};

// Runs transition type with the rule picture name (type 2 only) and speed
// (ms of sleep per step). Afterwards the display surface equals the scene
// surface and the window shows it, unless the stop request cut it short or
// the type is above 6. Holding the skip key makes it a cut; the player's
// screen-effect setting may simplify it. Blinking starts at the end. Returns 1.
int RunTransition(int32_t type, const char* name, int32_t speed);

// The type after the screen-effect setting (0 fine, 1 normal, 2 none).
int32_t EffectiveTransitionType(int32_t type, int32_t effectSetting);

}  // namespace qv
