// Scenes, transitions, blinking and effects through `qv --headless
// --sim-clock --trace-presents`: the presents each transition makes and
// when, the skip key, eye frames in the window but not on the scene surface,
// the rain ended by a click, and the vertical scroll with its time limit.
// Error boxes of missing pictures ("0(MARK_n,17)") mark places in the trace.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/support/game.h"
#include "tests/support/support.h"

namespace {

using qvtest::json;
using qvtest::RunResult;

constexpr uint16_t kGreen = 0x03E0, kBlue = 0x001F, kRed = 0x7C00, kWhite = 0x7FFF, kGrey = 0x4210;

struct Present {
  int x, y, w, h;
  int64_t t;
};

// The presents between the error boxes of two marks.
std::vector<Present> PresentsBetween(const RunResult& r, const std::string& from, const std::string& to) {
  std::vector<Present> out;
  bool inside = false;
  for (const json& e : r.trace) {
    const std::string ev = e.value("ev", "");
    if (ev == "errorbox") {
      const std::string text = e.value("text", "");
      if (text.find(from) != std::string::npos) inside = true;
      if (text.find(to) != std::string::npos) break;
    } else if (ev == "present" && inside) {
      out.push_back({e["x"], e["y"], e["w"], e["h"], e["t"]});
    }
  }
  return out;
}

class GraphicsE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game.cg.push_back({"bg1.bmp", qvtest::SolidBmp16(800, 600, kGreen)});
    game.cg.push_back({"bg2.bmp", qvtest::SolidBmp16(800, 600, kBlue)});
    game.cg.push_back({"full.bmp", qvtest::SolidBmp16(800, 600, 31)});
    game.cg.push_back({"mBlink01.bmp", qvtest::BlinkCharacterBmp()});
    game.cg.push_back({"tall.bmp", qvtest::Bmp16(640, 960, [](int, int y) { return static_cast<uint16_t>(y); })});
    game.cg.push_back({"end.bmp", qvtest::SolidBmp16(800, 600, kWhite)});
    game.profile += qvtest::kBlinkProfileEntry;
  }
  // The input script's end would end the engine: by default it only waits.
  RunResult Play(const std::string& script, const std::string& input = "wait 60000\n") {
    game.AddScenario("QV.dat", script);
    return game.Run(input, {"--trace-presents", "--shots", shots.path, "--timeout-ms", "120000"});
  }
  uint16_t ShotPixel(const std::string& name, int x, int y) { return qvtest::ShotPixel(shots / (name + ".png"), x, y); }

  qvtest::TestGame game;
  qvtest::TempDir shots;
};

TEST_F(GraphicsE2eTest, TransitionsPresentAtTheirPace) {
  RunResult r = Play(
      "0(bg1,5)\n0(full,4)\n13(5)\n10(1)\n4(0,0,0)\n"
      "0(bg2,5)\n10(1)\n0(MARK_1,17)\n4(1,0,30)\n0(MARK_2,17)\n"
      "0(bg1,5)\n10(1)\n4(4,0,0)\n0(MARK_3,17)\n"
      "0(bg2,5)\n10(1)\n4(6,0,0)\n0(MARK_4,17)\n"
      "%\n");
  EXPECT_EQ(r.exitCode, 1) << r.stderrText;
  // Type 1 at speed 30: 15 steps of 30 ms before the final copy.
  std::vector<Present> fade = PresentsBetween(r, "MARK_1", "MARK_2");
  ASSERT_EQ(fade.size(), 16u);
  for (size_t i = 0; i < fade.size(); ++i) {
    EXPECT_EQ(fade[i].w, 800);
    EXPECT_EQ(fade[i].t - fade[0].t, 30 * static_cast<int64_t>(i)) << i;
  }
  // Type 4: eight steps of at least 20 ms, then the final copy.
  std::vector<Present> dissolve = PresentsBetween(r, "MARK_2", "MARK_3");
  ASSERT_EQ(dissolve.size(), 9u);
  for (size_t i = 1; i < dissolve.size(); ++i) EXPECT_EQ(dissolve[i].t - dissolve[i - 1].t, 21) << i;
  // Type 6: the bottom band (y 580) starts at step 29 and is whole at step 38.
  std::vector<Present> blinds = PresentsBetween(r, "MARK_3", "MARK_4");
  // Each step ends with band 0, so the steps done so far count the band-0 presents.
  int stepsDone = 0, firstBottom = -1, fullBottom = -1;
  for (const Present& p : blinds) {
    if (p.y == 580 && firstBottom < 0) firstBottom = stepsDone;
    if (p.y == 580 && p.h == 20) fullBottom = stepsDone;
    if (p.y == 0 && p.w == 800 && p.h < 600) ++stepsDone;
  }
  EXPECT_EQ(stepsDone, 43);
  EXPECT_EQ(firstBottom, 29);
  EXPECT_EQ(fullBottom, 38);
  EXPECT_EQ(blinds.back().h, 600);
}

TEST_F(GraphicsE2eTest, SkipKeyTurnsTheTransitionIntoACut) {
  RunResult r = Play("0(bg1,5)\n0(full,4)\n13(5)\n10(1)\n4(0,0,0)\n0(bg2,5)\n10(1)\n47(500)\n"
                     "0(MARK_1,17)\n4(1,0,30)\n0(MARK_2,17)\n%\n",
                     "wait 200\nkeydown CONTROL\nwait 5000\n");
  std::vector<Present> cut = PresentsBetween(r, "MARK_1", "MARK_2");
  ASSERT_EQ(cut.size(), 1u);
  EXPECT_EQ(cut[0].w, 800);
  EXPECT_EQ(cut[0].h, 600);
}

TEST_F(GraphicsE2eTest, EyeFramesReachTheWindowButNotTheSceneSurface) {
  std::string input = "wait 300\n";
  for (int i = 0; i < 30; ++i) input += "shot e" + std::to_string(i) + "\nwait 50\n";
  input += "wait 2000\nshot shown\n";
  RunResult r = Play("0(bg1,5)\n0(full,4)\n0(mBlink01,3)\n13(5)\n12(0,3,4,@,@,@,@)\n10(1)\n4(0,0,0)\n"
                     "47(3000)\n10(2)\n3(0)\n47(1000)\n%\n",
                     input);
  int open = 0, half = 0, closed = 0;
  for (int i = 0; i < 30; ++i) {
    const uint16_t eye = ShotPixel("e" + std::to_string(i), 110, 55);
    open += eye == kWhite;
    half += eye == kGrey;
    closed += eye == kBlue;
    EXPECT_EQ(ShotPixel("e" + std::to_string(i), 150, 55), kRed) << i;  // beside the eyes
  }
  EXPECT_GT(open, 0);
  EXPECT_GT(half, 0);
  EXPECT_GT(closed, 0);
  EXPECT_EQ(open + half + closed, 30);
  // A composition elsewhere stops the blinking; showing the scene surface
  // again brings back the open eyes it kept.
  EXPECT_EQ(ShotPixel("shown", 110, 55), kWhite);
}

// The times the eyes stepped: the blinker's copies of the eye rectangle.
std::vector<int64_t> EyeSteps(const RunResult& r) {
  std::vector<int64_t> t;
  for (const json& e : r.trace)
    if (e.value("ev", "") == "present" && e.value("x", 0) == 100 && e.value("y", 0) == 50 && e.value("w", 0) == 40 &&
        e.value("h", 0) == 20)
      t.push_back(e["t"]);
  return t;
}

// Under the simulated clock the eyes rest between blinks as on a real
// machine: after the open eyes the pause of 500 ms and more comes about four
// times in five (the clock's milliseconds are not a multiple of 5); the same
// input gives the same blinks, another texture seed others.
TEST_F(GraphicsE2eTest, EyesRestBetweenBlinks) {
  const std::string script = "0(bg1,5)\n0(full,4)\n0(mBlink01,3)\n13(5)\n12(0,3,4,@,@,@,@)\n10(1)\n4(0,0,0)\n47(60000)\n%\n";
  game.AddScenario("QV.dat", script);
  const std::vector<std::string> args = {"--trace-presents", "--timeout-ms", "120000"};
  RunResult r = game.Run("wait 60000\n", args);
  std::vector<int64_t> steps = EyeSteps(r);
  ASSERT_GT(steps.size(), 150u) << r.stderrText;
  int blinks = 0, rests = 0;
  for (size_t i = 0; i + 1 < steps.size(); ++i) {
    if (i % 4 != 0) continue;  // open (the pause follows), half, closed, half
    ++blinks;
    const int64_t gap = steps[i + 1] - steps[i];
    if (gap >= 500) ++rests;
    EXPECT_LT(gap, 1600) << "a pause is 500 to 1,499 ms";
  }
  EXPECT_GE(rests, blinks / 2) << rests << " rests after " << blinks << " blinks";
  EXPECT_LT(rests, blinks) << "about one blink in five follows the last at once";
  for (size_t i = 0; i + 1 < steps.size(); ++i) {
    if (i % 4 == 0) continue;
    EXPECT_LT(steps[i + 1] - steps[i], 200) << "within a blink the eyes step on every tick or so";
  }
  EXPECT_EQ(EyeSteps(game.Run("wait 60000\n", args)), steps) << "the same input blinks the same";
  std::vector<std::string> reseeded = args;
  reseeded.insert(reseeded.end(), {"--sim-seed", "7"});
  EXPECT_NE(EyeSteps(game.Run("wait 60000\n", reseeded)), steps) << "another seed rests otherwise";
}

// The shake of kind 2 takes its direction anew for every step from the
// clock: with steps of 32 ms the bare simulated ticks would give one
// direction throughout; the textured ones mix them as a real machine does.
TEST_F(GraphicsE2eTest, ShakeDirectionsVaryStepByStep) {
  game.AddScenario("QV.dat", "0(bg1,0)\n0(MARK_1,17)\n19(2,15)\n0(MARK_2,17)\n%\n");
  auto directions = [&](const std::vector<std::string>& extra) {
    std::vector<std::string> args = {"--trace-presents"};
    args.insert(args.end(), extra.begin(), extra.end());
    RunResult r = game.Run("wait 5000\n", args);
    std::vector<Present> shifted = PresentsBetween(r, "MARK_1", "MARK_2");
    std::set<std::pair<int, int>> seen;  // the first offset of each step, as signs
    for (size_t i = 0; i + 1 < shifted.size(); i += 2)
      seen.insert({(shifted[i].x > 0) - (shifted[i].x < 0), (shifted[i].y > 0) - (shifted[i].y < 0)});
    EXPECT_EQ(shifted.size(), 32u);
    return seen.size();
  };
  EXPECT_GE(directions({}), 3u);
  EXPECT_EQ(directions({"--sim-seed", "0"}), 1u) << "the bare ticks";
}

TEST_F(GraphicsE2eTest, ClickEndsTheRainAtTheNextHold) {
  RunResult r = Play("0(bg1,0)\n0(bg2,1)\n0(MARK_1,17)\n80(0,1,8,1000,30)\n0(MARK_2,17)\n47(200)\n%\n",
                     "wait 1000\nclick 400 300\nwait 100\nshot clean\n");
  std::vector<Present> rain = PresentsBetween(r, "MARK_1", "MARK_2");
  ASSERT_GT(rain.size(), 10u);
  ASSERT_LT(rain.size(), 60u) << "the click did not end the rain";
  // The last present, the clean picture, follows the one before within a hold.
  EXPECT_LE(rain.back().t - rain[rain.size() - 2].t, 31);
  EXPECT_EQ(ShotPixel("clean", 400, 300), kGreen);
}

TEST_F(GraphicsE2eTest, VerticalScrollShowsEveryViewThenTheEndPicture) {
  RunResult r = Play("0(MARK_1,17)\n81(tall,end,4,10,0,0,100000)\n0(MARK_2,17)\n"
                     "81(tall,end,4,10,0,0,100)\n0(MARK_3,17)\n47(3000)\n%\n",
                     "wait 2000\nshot limited\n");
  std::vector<Present> full = PresentsBetween(r, "MARK_1", "MARK_2");
  ASSERT_EQ(full.size(), 91u);  // y = 0, 4, ..., 356, then the end picture
  for (size_t i = 1; i < 90; ++i) EXPECT_EQ(full[i].t - full[i - 1].t, 11) << i;
  // With a 100 ms limit the scroll stops on the view shown then.
  std::vector<Present> limited = PresentsBetween(r, "MARK_2", "MARK_3");
  EXPECT_EQ(limited.size(), 11u);
  EXPECT_EQ(ShotPixel("limited", 10, 0), 36);
}

}  // namespace
