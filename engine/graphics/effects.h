// Self-timed effects: rain over a picture, a tall or wide picture scrolled
// through the window with an optional closing fade, and the opening sequence
// of rain, fade and scroll over "Demo_LS1". Frames are paced by the clock:
// a slow machine shows fewer or longer frames, never a longer effect.
// Each returns 0 when the stop request ended it, else 1.
#pragma once
#include <cstdint>

#include "engine/graphics/surface.h"

namespace qv {

constexpr int kRaindrops = 40;  // 8 columns of 100 pixels, 5 drops each

struct Raindrop {
  int32_t length;  // 20-199
  int32_t kind;    // 0, 1 white; 2, 3 light grey
  int32_t x, y;    // top of the streak; above the screen while negative
  int32_t speed;   // 4 * length pixels per update
};

// The drops' random values come from the calling thread's scramble generator
// and the clock.
void StartRain(Raindrop* drops);
void UpdateRain(Raindrop* drops);
// thickKind: the kind drawn 2 pixels thick (-1: none).
void DrawRain(const Raindrop* drops, const Surface& s, int thickKind);

// Command 80: fades rain in over the source, rains for frames, fades out;
// clicks, the wheel towards the player or Ctrl end it with the clean picture.
int RainEffect(int32_t destination, int32_t source, int32_t fadeSteps, int32_t frames, int32_t frameTime);

enum ScrollAxis { kScrollVertical = 0, kScrollHorizontal = 1 };
// Commands 81 and 82.
int ScrollPicture(int axis, const char* picture, const char* endPicture, int32_t step, int32_t frameTime,
                  int32_t fadeSteps, int32_t direction, int32_t timeLimit);

// Command 83.
int RainScrollEffect(int32_t destination, int32_t finalSource, int32_t fadeSteps, int32_t holdTime,
                     int32_t fadeFrameTime, int32_t scrollStep, int32_t updateTime);

}  // namespace qv
