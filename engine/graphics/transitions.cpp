#include "engine/graphics/transitions.h"

#include "engine/core/input.h"
#include "engine/graphics/blink.h"
#include "engine/graphics/gdi.h"
#include "engine/graphics/picture.h"
#include "engine/graphics/pixelops.h"
#include "engine/graphics/surface.h"
#include "engine/save/records.h"
#include "engine/script/command.h"
#include "platform/clock.h"
#include "platform/window.h"

namespace qv {

namespace {

constexpr int kWidth = 800, kHeight = 600;

struct Transition {
  Surface old;   // the display surface as the transition found it
  Surface rule;  // type 2's rule picture
  uint32_t speed;
};

const Surface& Display() { return g_pictures[kDisplaySurface]; }
const Surface& Scene() { return g_pictures[kSceneSurface]; }

void PresentDisplay() { Present(0, 0, kWidth, kHeight, Display(), 0, 0); }

// Ends a step: the minimum step time counted from the step's start, then the
// step's sleep. 0 when the stop request was seen.
int EndStep(const Transition& t, uint32_t stepStart, uint32_t minimum) {
  if (minimum > 0) {
    while (platform::Now() - stepStart <= minimum) {
      if (!WaitStep(1)) return 0;
    }
  }
  return WaitStep(t.speed);
}

int Fade(const Transition& t) {
  for (int step = 0; step < 15; ++step) {
    CrossBlend(Display(), 0, 0, t.old, 0, 0, kWidth, kHeight, Scene(), 0, 0, 15 + 16 * step);
    PresentDisplay();
    if (!EndStep(t, 0, 0)) return 0;
  }
  return 1;
}

int RuleWipe(const Transition& t, const char* name) {
  LoadPicture(name, t.rule);  // a missing rule leaves the rule black: everything mixes at once
  for (int step = 0; step < 18; ++step) {
    RuleWipeStep(Display(), Scene(), t.old, t.rule, 0, 0, kWidth, kHeight, -33 + 16 * step);
    PresentDisplay();
    if (!EndStep(t, 0, 0)) return 0;
  }
  return 1;
}

int MosaicSteps(const Transition& t) {
  for (int step = 0; step < 16; ++step) {
    const uint32_t start = platform::Now();
    if (step < 8)
      Mosaic(Display(), t.old, step);
    else
      Mosaic(Display(), Scene(), 15 - step);
    PresentDisplay();
    if (!EndStep(t, start, 50)) return 0;
  }
  return 1;
}

// Two pixels of every 4 x 4 cell per step; after the eighth every pixel has
// been copied exactly once.
constexpr int kDissolveOrder[8][4] = {
    {0, 0, 2, 2}, {2, 0, 0, 2}, {1, 1, 3, 3}, {3, 1, 1, 3}, {2, 1, 0, 3}, {2, 3, 0, 1}, {3, 0, 1, 2}, {1, 0, 3, 2},
};

void CopyCellPixel(int dx, int dy) {
  for (int y = dy; y < kHeight; y += 4) {
    uint16_t* d = PixelAt(Display(), 0, y);
    const uint16_t* s = PixelAt(Scene(), 0, y);
    for (int x = dx; x < kWidth; x += 4) d[x] = s[x];
  }
}

int Dissolve(const Transition& t) {
  for (const auto& pixels : kDissolveOrder) {
    const uint32_t start = platform::Now();
    CopyCellPixel(pixels[0], pixels[1]);
    CopyCellPixel(pixels[2], pixels[3]);
    PresentDisplay();
    if (!EndStep(t, start, 20)) return 0;
  }
  return 1;
}

// Forty stripes of 20 columns, each growing one column per step from its left
// edge, the next one starting a step later: a soft left-to-right sweep.
// Stripe c grows during steps c - 20 to c - 1 of the counter -20 to 39, so
// the last is complete one step before the end.
int Stripes(const Transition& t) {
  constexpr int kStripes = 40, kStripeWidth = 20;
  int width[kStripes] = {};
  for (int step = -20; step < 40; ++step) {
    const uint32_t start = platform::Now();
    for (int c = 0; c < kStripes; ++c) {
      if (c - 20 > step || width[c] >= kStripeWidth) continue;
      ++width[c];
      Present(c * kStripeWidth, 0, width[c], kHeight, Scene(), c * kStripeWidth, 0);
    }
    if (!EndStep(t, start, 1)) return 0;
  }
  return 1;
}

// Thirty bands of 20 rows, band j starting at step j and complete ten steps
// later, drawn straight into the window.
int Blinds(const Transition& t) {
  constexpr int kBands = 30, kBandHeight = 20;
  int counter[kBands] = {};
  for (int step = 0; step < 43; ++step) {
    const uint32_t start = platform::Now();
    for (int j = step; j >= 0; --j) {
      if (j >= kBands) continue;
      ++counter[j];
      Present(0, kBandHeight * j, kWidth, 2 * counter[j], Scene(), 0, kBandHeight * j);
    }
    if (!EndStep(t, start, 1)) return 0;
  }
  return 1;
}

// Runs the steps of the type; 0 when the stop request ended them.
int RunSteps(const Transition& t, int32_t type, const char* name) {
  switch (type) {
    case kTransitionFade: return Fade(t);
    case kTransitionRuleWipe: return RuleWipe(t, name);
    case kTransitionMosaic: return MosaicSteps(t);
    case kTransitionDissolve: return Dissolve(t);
    case kTransitionStripes: return Stripes(t);
    case kTransitionBlinds: return Blinds(t);
    default: return 1;  // a cut: only the final copy
  }
}

void ShowScene() {
  BitBlt(Display().dc, 0, 0, kWidth, kHeight, Scene().dc, 0, 0);
  PresentDisplay();
}

}  // namespace

int32_t EffectiveTransitionType(int32_t type, int32_t effectSetting) {
  if (effectSetting == 2) return kTransitionCut;
  if (effectSetting == 1 && type != kTransitionCut) return kTransitionDissolve;
  return type;
}

int RunTransition(int32_t type, const char* name, int32_t speed) {
  SetBlinkEnabled(0);
  SetBlinkActive(0);
  Transition t{CopySurface(Display().dc, Display()), CreateSurface(Display().dc, kWidth, kHeight),
               static_cast<uint32_t>(speed < 0 ? 0 : speed)};
  if (IsKeyDown(platform::kVkControl)) {
    ShowScene();
  } else {
    type = EffectiveTransitionType(type, g_persist.effectQuality);
    if (type <= kTransitionBlinds && RunSteps(t, type, name)) ShowScene();
  }
  SetBlinkEnabled(1);
  StartPendingBlink();
  ReleaseSurface(t.old);
  ReleaseSurface(t.rule);
  return 1;
}

}  // namespace qv
