#include "engine/graphics/effects.h"

#include "engine/archive/scramble.h"
#include "engine/core/errorbox.h"
#include "engine/core/input.h"
#include "engine/graphics/gdi.h"
#include "engine/graphics/picture.h"
#include "engine/graphics/pixelops.h"
#include "engine/graphics/scene.h"
#include "engine/media/sound.h"
#include "engine/script/command.h"
#include "platform/clock.h"

namespace qv {

namespace {

constexpr int kWidth = 800, kHeight = 600;
constexpr uint32_t kRainColours[4] = {0xFFFFFF, 0xFFFFFF, 0xC8C8C8, 0xC8C8C8};

// How a run of frames ended.
enum FrameEnd { kRunOn, kInput, kStopped };

uint32_t RandTimesClock() { return static_cast<uint32_t>(ScrambleDraw()) * platform::NowForChoice(); }

void PlaceDrop(Raindrop& d, int column, bool fromTop) {
  d.length = ScrambleDraw() % 180 + 20;
  d.kind = static_cast<int32_t>(RandTimesClock() & 3);
  d.x = 100 * column + static_cast<int32_t>(RandTimesClock() % 100);
  d.y = fromTop ? -200 * static_cast<int32_t>(RandTimesClock() % 5) : static_cast<int32_t>(RandTimesClock() % 600);
  d.speed = 4 * d.length;
}

uint32_t Elapsed(uint32_t since) { return platform::Now() - since; }
bool MoreThan(uint32_t since, int32_t ms) { return static_cast<int64_t>(Elapsed(since)) > ms; }

const Surface& Display() { return g_pictures[kDisplaySurface]; }
void PresentWhole(const Surface& s) { Present(0, 0, kWidth, kHeight, s, 0, 0); }
void CopyWhole(const Surface& to, const Surface& from) { BitBlt(to.dc, 0, 0, kWidth, kHeight, from.dc, 0, 0); }
Surface WorkSurface(int width, int height) { return CreateSurface(Display().dc, width, height); }

// A level step of 256 / fade steps needs 1 to 256 steps; anything else would
// never reach the last level.
bool FadeStepsUsable(int32_t fadeSteps) {
  if (fadeSteps >= 1 && fadeSteps <= 256) return true;
  ErrorBoxF(J("フェードの段階数は1から256までにしてください (%d)"), fadeSteps);
  return false;
}

bool ScrollStepUsable(int32_t step) {
  if (step >= 1) return true;
  ErrorBoxF(J("スクロールの移動量は1以上にしてください (%d)"), step);
  return false;
}

// Holds a frame of the rain until more than ms have passed since start;
// clicks, the wheel towards the player or Ctrl cut it short.
FrameEnd HoldRainFrame(uint32_t start, int32_t ms) {
  for (;;) {
    const int right = TakeRightClick();
    const int left = TakeLeftClick();
    if (right || left || GetWheel(0) == 2 || IsCtrlDownNow()) return kInput;
    if (MoreThan(start, ms)) return kRunOn;
    if (!WaitStep(1)) return kStopped;
  }
}

FrameEnd HoldFrame(uint32_t start, int32_t ms) {
  while (!MoreThan(start, ms)) {
    if (!WaitStep(1)) return kStopped;
  }
  return kRunOn;
}

struct Rain {
  Raindrop drops[kRaindrops];
  Surface rain, clean;  // R and K
  const Surface* destination;
  const Surface* source;
  int32_t step, frames, frameTime;
};

// One frame: R := K with fresh drops, then what is shown made of it.
void RainOnClean(Rain& r) {
  CopyWhole(r.rain, r.clean);
  UpdateRain(r.drops);
  DrawRain(r.drops, r.rain, -1);
}

FrameEnd RunRain(Rain& r) {
  for (int32_t level = r.step; level < 256; level += r.step) {
    const uint32_t start = platform::Now();
    RainOnClean(r);
    CrossBlend(*r.destination, 0, 0, *r.source, 0, 0, kWidth, kHeight, r.rain, 0, 0, level - 1);
    PresentWhole(*r.destination);
    if (FrameEnd e = HoldRainFrame(start, r.frameTime); e != kRunOn) return e;
  }
  CopyWhole(r.rain, r.clean);
  for (int32_t i = 0; i < r.frames; ++i) {
    const uint32_t start = platform::Now();
    RainOnClean(r);
    PresentWhole(r.rain);
    if (FrameEnd e = HoldRainFrame(start, r.frameTime); e != kRunOn) return e;
  }
  for (int32_t level = r.step; level < 256; level += r.step) {
    const uint32_t start = platform::Now();
    RainOnClean(r);
    CrossBlend(*r.destination, 0, 0, r.rain, 0, 0, kWidth, kHeight, r.clean, 0, 0, level - 1);
    PresentWhole(*r.destination);
    if (FrameEnd e = HoldRainFrame(start, r.frameTime); e != kRunOn) return e;
  }
  return kRunOn;
}

struct Scroll {
  int axis;
  Surface picture, end;  // P and E
  int32_t range, step, frameTime, fadeSteps, timeLimit;
};

void ShowView(const Scroll& s, const Surface& to, int32_t p) {
  const bool vertical = s.axis == kScrollVertical;
  BitBlt(to.dc, 0, 0, kWidth, kHeight, s.picture.dc, vertical ? 0 : p, vertical ? p : 0);
}

FrameEnd PlainView(const Scroll& s, int32_t p) {
  const uint32_t start = platform::Now();
  ShowView(s, Display(), p);
  PresentWhole(Display());
  return HoldFrame(start, s.frameTime);
}

// The closing fade: the scene surface takes the view, the display its mix with E.
FrameEnd FadingView(const Scroll& s, int32_t p, int32_t weight) {
  const uint32_t start = platform::Now();
  const Surface& scene = g_pictures[kSceneSurface];
  ShowView(s, scene, p);
  CrossBlend(Display(), 0, 0, scene, 0, 0, kWidth, kHeight, s.end, 0, 0, weight);
  PresentWhole(Display());
  return HoldFrame(start, s.frameTime);
}

// With fade steps f the last f views fade into the end picture.
FrameEnd ScrollWithFade(const Scroll& s, bool forwards) {
  const int64_t f = s.fadeSteps, lead = static_cast<int64_t>(s.step) * f;
  const int32_t increment = static_cast<int32_t>(256 / f);
  int32_t p = forwards ? 0 : s.range;
  if (forwards) {
    for (; p < s.range - lead; p += s.step)
      if (PlainView(s, p) == kStopped) return kStopped;
    for (int32_t weight = increment - 1; p < s.range; p += s.step, weight += increment)
      if (FadingView(s, p, weight) == kStopped) return kStopped;
  } else {
    for (; p > lead; p -= s.step)
      if (PlainView(s, p) == kStopped) return kStopped;
    for (int32_t weight = increment - 1; p > 0; p -= s.step, weight += increment)
      if (FadingView(s, p, weight) == kStopped) return kStopped;
  }
  return kRunOn;
}

// Without a fade the time limit applies: once the clock passes it the scroll
// stops on the current view and the end picture is not shown (kInput).
FrameEnd ScrollWithLimit(const Scroll& s, bool forwards) {
  const uint32_t start = platform::Now();
  const int32_t stride = forwards ? s.step : -s.step;
  for (int32_t p = forwards ? 0 : s.range; forwards ? p < s.range : p > 0; p += stride) {
    const uint32_t frameStart = platform::Now();
    ShowView(s, Display(), p);
    PresentWhole(Display());
    for (;;) {
      if (MoreThan(start, s.timeLimit)) {
        PresentWhole(Display());
        return kInput;
      }
      if (MoreThan(frameStart, s.frameTime)) break;
      if (!WaitStep(1)) return kStopped;
    }
  }
  return kRunOn;
}

struct RainScroll {
  Raindrop drops[kRaindrops];
  uint32_t lastUpdate;
  uint32_t moves;  // how often the drops have moved
  Surface work, keep, tall;  // W, Q and T
  const Surface* destination;
  const Surface* finalSource;
  int32_t step, holdTime, fadeFrameTime, scrollStep, updateTime;
};

void MoveRainWhenDue(RainScroll& r) {
  if (MoreThan(r.lastUpdate, r.updateTime)) {
    UpdateRain(r.drops);
    r.lastUpdate = platform::Now();
    ++r.moves;
  }
}

void RainWhenDue(RainScroll& r, const Surface& on) {
  MoveRainWhenDue(r);
  DrawRain(r.drops, on, 3);
}

// Most frames of the rain and scroll are made, a millisecond apart, from what
// made the frame before: the same drops, level and view. Where a frame only
// overwrites what it draws from, such a frame would come out the same and is
// presented again without being drawn. Frames that read the display surface
// may do so only while the eyes do not blink, as the blinker draws into it.
struct SameFrame {
  int phase = 0;  // none yet
  int32_t stage = 0;
  uint32_t moves = 0;
  bool Repeats(int framePhase, int32_t frameStage, uint32_t frameMoves, bool drawnOverOnly = true) {
    const bool same = drawnOverOnly && phase == framePhase && stage == frameStage && moves == frameMoves;
    phase = drawnOverOnly ? framePhase : 0;
    stage = frameStage;
    moves = frameMoves;
    return same;
  }
};

bool DisplayStill() { return g_blinkActive.load() != 1; }
void PresentWholeAgain(const Surface& s) { PresentAgain(0, 0, kWidth, kHeight, s, 0, 0); }

// Repeats frame() until more than ms have passed since the start, with
// WaitStep(1) between frames.
template <class Frame>
FrameEnd FramesFor(uint32_t start, int64_t ms, Frame frame) {
  for (;;) {
    frame();
    if (static_cast<int64_t>(Elapsed(start)) > ms) return kRunOn;
    if (!WaitStep(1)) return kStopped;
  }
}

FrameEnd RunRainScroll(RainScroll& r) {
  const Surface& a = *r.destination;
  const Surface& b = *r.finalSource;
  SameFrame same;
  CopyWhole(r.keep, a);
  const uint32_t start = platform::Now();
  const bool fadeInRepeats = a.pixels != Display().pixels;  // a mix of the display into itself builds up
  for (int32_t level = r.step; level < 256; level += r.step) {
    if (FramesFor(platform::Now(), r.fadeFrameTime, [&] {
          MoveRainWhenDue(r);
          if (same.Repeats(1, level, r.moves, fadeInRepeats && DisplayStill())) return PresentWholeAgain(a);
          CopyWhole(r.work, r.keep);
          DrawRain(r.drops, r.work, 3);
          CrossBlend(a, 0, 0, Display(), 0, 0, kWidth, kHeight, r.work, 0, 0, level - 1);
          PresentWhole(a);
        }) == kStopped)
      return kStopped;
  }
  const int64_t fadeInTime = Elapsed(start);
  CopyWhole(r.work, r.keep);
  for (int32_t y = 360; y > 0; y -= r.scrollStep) {
    if (FramesFor(platform::Now(), r.updateTime, [&] {
          MoveRainWhenDue(r);
          if (same.Repeats(2, y, r.moves)) return PresentWholeAgain(r.work);
          BitBlt(r.work.dc, 0, 0, kWidth, kHeight, r.tall.dc, 0, y);
          DrawRain(r.drops, r.work, 3);
          PresentWhole(r.work);
        }) == kStopped)
      return kStopped;
  }
  CopyWhole(r.keep, b);
  bool workIsKeep = false;  // nothing else draws into W here: one copy of Q does
  for (int32_t level = r.step; level < 256; level += r.step) {
    CrossBlend(b, 0, 0, r.tall, 0, 0, kWidth, kHeight, r.work, 0, 0, level - 1);
    // The streaks go onto the final source itself and build up until the next mix.
    if (FramesFor(platform::Now(), r.fadeFrameTime, [&] {
          if (!workIsKeep) CopyWhole(r.work, r.keep);
          workIsKeep = true;
          RainWhenDue(r, b);
          PresentWhole(b);
        }) == kStopped)
      return kStopped;
  }
  if (!workIsKeep) CopyWhole(r.work, r.keep);
  if (FramesFor(start, r.holdTime - fadeInTime, [&] {
        MoveRainWhenDue(r);
        if (same.Repeats(4, 0, r.moves)) return PresentWholeAgain(r.work);
        CopyWhole(r.work, r.keep);
        DrawRain(r.drops, r.work, 3);
        PresentWhole(r.work);
      }) == kStopped)
    return kStopped;
  for (int32_t level = r.step; level < 256; level += r.step) {
    if (FramesFor(platform::Now(), r.fadeFrameTime, [&] {
          MoveRainWhenDue(r);
          if (same.Repeats(5, level, r.moves, DisplayStill())) return PresentWholeAgain(Display());
          CopyWhole(r.work, r.keep);
          DrawRain(r.drops, r.work, 3);
          CrossBlend(Display(), 0, 0, r.work, 0, 0, kWidth, kHeight, g_pictures[7], 0, 0, level - 1);
          PresentWhole(Display());
        }) == kStopped)
      return kStopped;
  }
  return kRunOn;
}

}  // namespace

void StartRain(Raindrop* drops) {
  for (int i = 0; i < kRaindrops; ++i) PlaceDrop(drops[i], i / 5, false);
}

void UpdateRain(Raindrop* drops) {
  for (int i = 0; i < kRaindrops; ++i) {
    Raindrop& d = drops[i];
    d.y += d.speed + ScrambleDraw() % 3;
    if (d.y > 600) PlaceDrop(d, i / 5, true);
  }
}

void DrawRain(const Raindrop* drops, const Surface& s, int thickKind) {
  for (int i = 0; i < kRaindrops; ++i) {
    const Raindrop& d = drops[i];
    DrawStreak(s, kRainColours[d.kind & 3], d.kind == thickKind ? 2 : 1, d.x, d.y, d.x, d.y + d.length);
  }
}

int RainEffect(int32_t destination, int32_t source, int32_t fadeSteps, int32_t frames, int32_t frameTime) {
  if (!IsPictureSurfaceNumber(destination) || !IsPictureSurfaceNumber(source)) return 1;
  if (!FadeStepsUsable(fadeSteps)) return 1;
  PlaySoundClip("RainSound", 1);
  Rain r{};
  StartRain(r.drops);
  r.destination = &g_pictures[destination];
  r.source = &g_pictures[source];
  r.step = 256 / fadeSteps;
  r.frames = frames;
  r.frameTime = frameTime;
  r.rain = CopySurface(Display().dc, *r.destination);
  r.clean = CopySurface(Display().dc, *r.destination);
  const FrameEnd end = RunRain(r);
  if (end != kStopped) {
    CopyWhole(*r.destination, r.clean);
    PresentWhole(*r.destination);
  }
  ReleaseSurface(r.rain);
  ReleaseSurface(r.clean);
  return end == kStopped ? 0 : 1;
}

int ScrollPicture(int axis, const char* picture, const char* endPicture, int32_t step, int32_t frameTime,
                  int32_t fadeSteps, int32_t direction, int32_t timeLimit) {
  const bool scrolls = direction == 0 || direction == 1;
  if (scrolls && fadeSteps != 0 && !ScrollStepUsable(step)) return 1;
  Scroll s{};
  s.axis = axis;
  s.picture = axis == kScrollVertical ? WorkSurface(640, 960) : WorkSurface(1260, 480);
  const Surface loaded = LoadPicture(picture, s.picture);
  s.range = axis == kScrollVertical ? loaded.header.height - kHeight : loaded.header.width - kWidth;
  s.step = step;
  s.frameTime = frameTime;
  s.fadeSteps = fadeSteps;
  s.timeLimit = timeLimit;
  s.end = WorkSurface(kWidth, kHeight);
  LoadPicture(endPicture, s.end);
  FrameEnd end = kRunOn;
  if (scrolls) end = fadeSteps != 0 ? ScrollWithFade(s, direction == 0) : ScrollWithLimit(s, direction == 0);
  if (end == kRunOn) {
    CopyWhole(Display(), s.end);
    PresentWhole(Display());
  }
  ReleaseSurface(s.end);
  ReleaseSurface(s.picture);
  return end == kStopped ? 0 : 1;
}

int RainScrollEffect(int32_t destination, int32_t finalSource, int32_t fadeSteps, int32_t holdTime,
                     int32_t fadeFrameTime, int32_t scrollStep, int32_t updateTime) {
  if (!IsPictureSurfaceNumber(destination) || !IsPictureSurfaceNumber(finalSource)) return 1;
  if (!FadeStepsUsable(fadeSteps) || !ScrollStepUsable(scrollStep)) return 1;
  RainScroll r{};
  r.destination = &g_pictures[destination];
  r.finalSource = &g_pictures[finalSource];
  r.step = 256 / fadeSteps;
  r.holdTime = holdTime;
  r.fadeFrameTime = fadeFrameTime;
  r.scrollStep = scrollStep;
  r.updateTime = updateTime;
  r.work = WorkSurface(kWidth, kHeight);
  r.keep = WorkSurface(kWidth, kHeight);
  r.tall = WorkSurface(kWidth, 960);
  LoadPicture("Demo_LS1", r.tall);
  StartRain(r.drops);
  r.lastUpdate = platform::Now();
  const FrameEnd end = RunRainScroll(r);
  ReleaseSurface(r.work);
  ReleaseSurface(r.keep);
  ReleaseSurface(r.tall);
  return end == kStopped ? 0 : 1;
}

}  // namespace qv
