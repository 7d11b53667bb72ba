// The transitions: what each type presents and when, what the window shows
// part way, the effect setting, the skip key, types above 6, the stop
// request, and blinking starting at the end.
#include "engine/graphics/transitions.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/graphics/blink.h"
#include "tests/support/graphics_fixture.h"

namespace {

using qvtest::GraphicsFixture;
using qvtest::PresentCall;

constexpr uint16_t kOld = 0x7C00, kNew = 0x03E0;

class TransitionTest : public GraphicsFixture {
 protected:
  void SetUp() override {
    GraphicsFixture::SetUp();
    Fill(0, kOld);
    PaintWindow(kOld);
    Fill(1, kNew);
  }
  // Runs the transition with the presents traced; checks the end state.
  std::vector<PresentCall> Run(int type, int speed, const char* name = "") {
    StartTrace();
    EXPECT_EQ(qv::RunTransition(type, name, speed), 1);
    return StopTrace();
  }
  static bool ShowsScene() {
    for (int y : {0, 299, 599})
      for (int x : {0, 401, 799})
        if (At(0, x, y) != kNew || WindowAt(x, y) != kNew) return false;
    return true;
  }
  static bool IsWhole(const PresentCall& c) { return c.x == 0 && c.y == 0 && c.w == 800 && c.h == 600; }
  // Counts window pixels of the new scene after every present.
  std::vector<int>& RecordNewPixels() {
    static std::vector<int> counts;
    counts.clear();
    OnPresent() = [] {
      static uint16_t image[800 * 600];
      platform::CopyBackingImage(image);
      counts.push_back(static_cast<int>(std::count(image, image + 800 * 600, kNew)));
    };
    return counts;
  }
};

TEST_F(TransitionTest, StepCountsAndPacingPerType) {
  struct Case {
    int type, speed;
    size_t presents;      // including the final copy
    int64_t stepTime;     // between the first presents of two steps
  };
  const Case cases[] = {
      {0, 30, 1, 0},
      {1, 30, 16, 30},
      {2, 10, 19, 10},
      {3, 0, 17, 51},   // at least the 50 ms minimum
      {3, 70, 17, 121}, // minimum, then the step's sleep
      {4, 5, 9, 26},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    Fill(0, kOld);
    const int64_t start = Now();
    std::vector<PresentCall> calls = Run(c.type, c.speed);
    ASSERT_EQ(calls.size(), c.presents);
    EXPECT_TRUE(ShowsScene());
    for (const PresentCall& p : calls) EXPECT_TRUE(IsWhole(p));
    for (size_t i = 1; i < calls.size(); ++i) EXPECT_EQ(calls[i].t - calls[i - 1].t, c.stepTime) << i;
    EXPECT_EQ(calls.back().t - start, static_cast<int64_t>(c.presents - 1) * c.stepTime);
  }
}

TEST_F(TransitionTest, CrossFadeMixesTheOldScreenTowardsTheScene) {
  static std::vector<uint16_t> seen;
  seen.clear();
  OnPresent() = [] { seen.push_back(WindowAt(400, 300)); };
  Fill(0, 0x7FFF);
  Fill(1, 0);
  Run(1, 1);
  ASSERT_EQ(seen.size(), 16u);
  EXPECT_EQ(seen[0], 29 * 0x421);   // t = 15: 31 * 240 >> 8
  EXPECT_EQ(seen[7], 15 * 0x421);   // t = 127: 31 * 128 >> 8
  EXPECT_EQ(seen[14], 1 * 0x421);   // t = 239: 31 * 16 >> 8
  EXPECT_EQ(seen[15], 0);           // the final copy
}

TEST_F(TransitionTest, DissolveCopiesEveryPixelExactlyOnce) {
  std::vector<int>& newPixels = RecordNewPixels();
  Run(4, 0);
  ASSERT_EQ(newPixels.size(), 9u);
  for (int k = 0; k < 8; ++k) EXPECT_EQ(newPixels[k], (k + 1) * 2 * 200 * 150) << k;
  EXPECT_TRUE(ShowsScene());
}

TEST_F(TransitionTest, RuleWipeFollowsTheRulePicture) {
  AddPicture("rule", qvtest::Bmp16(800, 600, [](int x, int) -> uint16_t { return x < 400 ? 0 : 0x7FFF; }));
  Fill(0, 0);
  Fill(1, 0x7FFF);
  struct Sample {
    uint16_t left, right;
  };
  static std::vector<Sample> samples;
  samples.clear();
  OnPresent() = [] { samples.push_back({WindowAt(10, 10), WindowAt(790, 10)}); };
  std::vector<PresentCall> calls = Run(2, 0, "rule");
  ASSERT_EQ(samples.size(), 19u);
  // Steps s = -33, -17, -1 mix the dark half; from s = 15 it shows the new scene.
  for (int k = 0; k < 3; ++k) {
    EXPECT_NE(samples[k].left, 0x7FFF) << k;
    EXPECT_NE(samples[k].left, 0) << k;
  }
  for (int k = 3; k < 18; ++k) EXPECT_EQ(samples[k].left, 0x7FFF) << k;
  // The white half (T = 248) waits until s = 207 and is only finished by the final copy.
  for (int k = 0; k < 15; ++k) EXPECT_EQ(samples[k].right, 0) << k;
  for (int k = 15; k < 18; ++k) EXPECT_NE(samples[k].right, 0) << k;
  EXPECT_NE(samples[17].right, 0x7FFF);
  EXPECT_EQ(samples[18].right, 0x7FFF);
}

TEST_F(TransitionTest, MissingRulePictureWipesWithABlackRule) {
  qvtest::BoxCapture boxes;
  std::vector<int>& newPixels = RecordNewPixels();
  Run(2, 0, "norule");
  EXPECT_EQ(boxes.texts.size(), 1u);
  ASSERT_EQ(newPixels.size(), 19u);
  EXPECT_EQ(newPixels[2], 0);
  EXPECT_EQ(newPixels[3], 800 * 600);
}

TEST_F(TransitionTest, MosaicKeepsTheTopRowsOfWholeBandsUntilCovered) {
  static std::vector<uint16_t> top;
  top.clear();
  OnPresent() = [] { top.push_back(WindowAt(5, 0)); };
  Run(3, 0);
  ASSERT_EQ(top.size(), 17u);
  // Blocks of 160 (level 7) leave the top 120 rows: from the old screen on
  // step 7, and still the old screen while level 7 draws the scene on step 8.
  EXPECT_EQ(top[7], kOld);
  EXPECT_EQ(top[8], kOld);
  EXPECT_EQ(top[9], kOld);   // level 6, blocks of 80: 40 rows kept
  EXPECT_EQ(top[10], kNew);  // level 5, blocks of 40 cover all 600 rows
  EXPECT_EQ(top[11], kNew);  // level 4 keeps 24 rows, which now show the scene
  EXPECT_EQ(top[15], kNew);
}

TEST_F(TransitionTest, BlindsRevealBandsFromTheTopStraightIntoTheWindow) {
  std::vector<PresentCall> calls = Run(6, 0);
  // 43 steps present min(step, 29) + 1 bands, then the final copy.
  ASSERT_EQ(calls.size(), 465u + 13u * 30u + 1u);
  EXPECT_EQ(calls[0].y, 0);
  EXPECT_EQ(calls[0].h, 2);
  size_t i = 0;
  int firstStep29 = -1, fullStep29 = -1;
  for (int step = 0; step < 43; ++step) {
    for (int j = std::min(step, 29); j >= 0; --j, ++i) {
      ASSERT_EQ(calls[i].y, 20 * j);
      EXPECT_EQ(calls[i].sy, 20 * j);
      EXPECT_EQ(calls[i].h, 2 * (step - j + 1));
      if (j == 29 && firstStep29 < 0) firstStep29 = step;
      if (j == 29 && calls[i].h == 20) fullStep29 = step;
    }
  }
  EXPECT_EQ(firstStep29, 29);
  EXPECT_EQ(fullStep29, 38);
  EXPECT_TRUE(IsWhole(calls.back()));
  EXPECT_TRUE(ShowsScene());
}

TEST_F(TransitionTest, StripesGrowUntilTheWholeScreenIsRevealed) {
  std::vector<int>& newPixels = RecordNewPixels();
  const uint32_t start = Now();
  std::vector<PresentCall> calls = Run(5, 3);
  // 40 stripes of 20 columns, each presented once per column it grows.
  ASSERT_EQ(calls.size(), 40u * 20u + 1u);
  int width[40] = {};
  for (size_t i = 0; i + 1 < calls.size(); ++i) {
    const PresentCall& c = calls[i];
    ASSERT_EQ(c.x % 20, 0);
    EXPECT_EQ(c.sx, c.x);
    EXPECT_EQ(c.h, 600);
    EXPECT_EQ(c.w, ++width[c.x / 20]);
  }
  for (int w : width) EXPECT_EQ(w, 20);
  // Before the final copy the window already shows the whole scene.
  ASSERT_EQ(newPixels.size(), 801u);
  EXPECT_EQ(newPixels[799], 800 * 600);
  EXPECT_LT(newPixels[398], 800 * 600);
  EXPECT_TRUE(ShowsScene());
  // 60 steps of the 1 ms minimum (more than 1: 2 ms) and the 3 ms sleep.
  EXPECT_EQ(calls.back().t - start, 60 * 5);
  EXPECT_EQ(calls[calls.size() - 2].t - start, 58 * 5);
}

TEST_F(TransitionTest, EffectSettingSimplifiesTypes) {
  struct Case {
    int setting, type;
    size_t presents;
  };
  const Case cases[] = {
      {1, 1, 9}, {1, 9, 9}, {1, 0, 1}, {1, 6, 9}, {2, 1, 1}, {2, 6, 1}, {2, 9, 1}, {0, 7, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.setting << "/" << c.type);
    qv::g_persist.effectQuality = c.setting;
    Fill(0, kOld);
    PaintWindow(kOld);
    EXPECT_EQ(Run(c.type, 0).size(), c.presents);
    if (c.presents == 0) {
      EXPECT_EQ(At(0, 5, 5), kOld);
      EXPECT_EQ(WindowAt(5, 5), kOld);
    } else {
      EXPECT_TRUE(ShowsScene());
    }
  }
  EXPECT_EQ(qv::EffectiveTransitionType(3, 0), 3);
}

TEST_F(TransitionTest, SkipKeyMakesACut) {
  for (bool skipMode : {true, false}) {
    Fill(0, kOld);
    qv::g_input.skipMode = skipMode ? 1 : 0;
    qv::g_keyState[0x11] = skipMode ? 0 : 0x80;
    const uint32_t start = Now();
    std::vector<PresentCall> calls = Run(1, 100);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(Now(), start);
    EXPECT_TRUE(ShowsScene());
  }
}

TEST_F(TransitionTest, BlinkingStartsAtTheEndWhateverEndedIt) {
  struct Case {
    const char* what;
    int type;
    bool stop;
  };
  const Case cases[] = {{"finished", 1, false}, {"above 6", 7, false}, {"stopped", 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fill(0, kOld);
    qv::g_game.scene.blinkPending = 1;
    qv::SetBlinkActive(1);
    qv::g_stopRequest = c.stop ? 1 : 0;
    // The blinker is held off while the transition runs.
    static int enabledDuringSteps;
    enabledDuringSteps = -1;
    OnPresent() = [] { enabledDuringSteps = qv::g_blinkEnable.load() + 10 * qv::g_blinkActive.load(); };
    std::vector<PresentCall> calls = Run(c.type, 10);
    OnPresent() = nullptr;
    if (c.type == 1) {
      EXPECT_EQ(enabledDuringSteps, 0);
    }
    EXPECT_EQ(qv::g_blinkEnable.load(), 1);
    EXPECT_EQ(qv::g_blinkActive.load(), 1);
    EXPECT_EQ(qv::g_game.scene.blinkActive, 1);
    EXPECT_EQ(qv::g_game.scene.blinkPending, 0);
    if (c.stop) {
      // The first step was drawn, its wait saw the stop: no final copy.
      EXPECT_EQ(calls.size(), 1u);
      EXPECT_NE(At(0, 5, 5), kNew);
      EXPECT_NE(At(0, 5, 5), kOld);
    }
  }
  qv::g_stopRequest = 0;
  qv::g_game.scene.blinkPending = 0;
  Run(0, 0);
  EXPECT_EQ(qv::g_blinkActive.load(), 0);
}

}  // namespace
