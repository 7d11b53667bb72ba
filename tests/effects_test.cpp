// The timed effects: raindrops, the rain with its fades and early end, the
// scrolls with their views, closing fade and time limit, the rain-and-scroll
// opening, and the refusal of step values that would never end.
#include "engine/graphics/effects.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/archive/scramble.h"
#include "tests/support/graphics_fixture.h"

namespace {

using qvtest::GraphicsFixture;
using qvtest::PresentCall;

constexpr uint16_t kWhite = 0x7FFF, kRed = 0x7C00;
constexpr uint16_t Grey(int v) { return static_cast<uint16_t>(v * 0x421); }

class EffectsTest : public GraphicsFixture {
 protected:
  // Window row y after every present, and how often its most common value occurs.
  struct Row {
    uint16_t value;
    int count;
  };
  std::vector<Row>& RecordRow(int y) {
    static std::vector<Row> rows;
    static int row;
    rows.clear();
    row = y;
    OnPresent() = [] {
      uint16_t line[800];
      for (int x = 0; x < 800; ++x) line[x] = WindowAt(x, row);
      std::sort(line, line + 800);
      Row best{line[0], 0};
      for (int i = 0, run = 0; i < 800; ++i) {
        run = i > 0 && line[i] == line[i - 1] ? run + 1 : 1;
        if (run > best.count) best = {line[i], run};
      }
      rows.push_back(best);
    };
    return rows;
  }
};

TEST_F(EffectsTest, RaindropsStartAndFallWithinTheirColumns) {
  qv::ScrambleSeed(1);
  qv::Raindrop drops[qv::kRaindrops];
  qv::StartRain(drops);
  for (int i = 0; i < qv::kRaindrops; ++i) {
    const qv::Raindrop& d = drops[i];
    EXPECT_GE(d.length, 20);
    EXPECT_LE(d.length, 199);
    EXPECT_EQ(d.speed, 4 * d.length);
    EXPECT_GE(d.kind, 0);
    EXPECT_LE(d.kind, 3);
    EXPECT_GE(d.x, 100 * (i / 5));
    EXPECT_LT(d.x, 100 * (i / 5) + 100);
    EXPECT_GE(d.y, 0);
    EXPECT_LT(d.y, 600);
  }
  // The first draw of a generator seeded with 1 is 41: length 41 % 180 + 20.
  EXPECT_EQ(drops[0].length, 61);
  bool restarted = false;
  for (int round = 0; round < 20; ++round) {
    qv::Raindrop before[qv::kRaindrops];
    std::copy(drops, drops + qv::kRaindrops, before);
    qv::UpdateRain(drops);
    for (int i = 0; i < qv::kRaindrops; ++i) {
      const int fell = drops[i].y - before[i].y;
      if (fell >= before[i].speed && fell <= before[i].speed + 2) continue;
      restarted = true;
      EXPECT_GT(before[i].y + before[i].speed, 600 - 2);
      EXPECT_EQ(drops[i].y % 200, 0);
      EXPECT_GE(drops[i].y, -800);
      EXPECT_LE(drops[i].y, 0);
      EXPECT_GE(drops[i].x, 100 * (i / 5));
      EXPECT_LT(drops[i].x, 100 * (i / 5) + 100);
    }
  }
  EXPECT_TRUE(restarted);
}

TEST_F(EffectsTest, RainStreaksTintTheirColumnDown) {
  qv::Raindrop drops[qv::kRaindrops] = {};
  for (qv::Raindrop& d : drops) d = {20, 0, 0, -1000, 80};
  drops[7] = {30, 3, 150, 10, 120};
  qv::Surface& s = qv::g_pictures[5];
  qv::DrawRain(drops, s, 3);
  EXPECT_EQ(At(5, 150, 10), Grey(6));  // light grey 0xC8C8C8: (25 * 62) >> 8
  EXPECT_EQ(At(5, 151, 40), Grey(6));  // kind 3 drawn 2 wide
  EXPECT_EQ(At(5, 150, 41), 0);
  EXPECT_EQ(At(5, 152, 20), 0);
  Fill(5, 0);
  qv::DrawRain(drops, s, -1);
  EXPECT_EQ(At(5, 151, 20), 0);
}

TEST_F(EffectsTest, RainFadesInRainsAndFadesOut) {
  Fill(3, kWhite);  // destination: the clean picture
  Fill(4, 0);       // source the rain fades in over
  std::vector<Row>& rows = RecordRow(300);
  StartTrace();
  const uint32_t start = Now();
  ASSERT_EQ(qv::RainEffect(3, 4, 8, 5, 20), 1);
  std::vector<PresentCall> calls = StopTrace();
  // 7 fade-in frames (weights 31 to 223), 5 rain frames, 7 fade-out frames, the end.
  ASSERT_EQ(calls.size(), 20u);
  for (size_t i = 1; i < calls.size(); ++i) EXPECT_EQ(calls[i].t - calls[i - 1].t, 21) << i;
  EXPECT_EQ(Now() - start, 19u * 21u);
  ASSERT_EQ(rows.size(), 20u);
  EXPECT_EQ(rows[0].value, Grey(3));    // (31 * 31) >> 8
  EXPECT_EQ(rows[6].value, Grey(27));   // (31 * 223) >> 8
  for (int i = 7; i < 12; ++i) EXPECT_EQ(rows[i].value, kWhite) << i;
  EXPECT_EQ(rows[12].value, Grey(30));  // fade out: white either way, one step darker
  EXPECT_EQ(rows[19].value, kWhite);
  EXPECT_GT(rows[8].count, 700);
  EXPECT_EQ(At(3, 400, 300), kWhite);  // the destination ends clean
  for (int y = 0; y < 600; y += 50)
    for (int x = 0; x < 800; x += 50) ASSERT_EQ(At(3, x, y), kWhite);
}

TEST_F(EffectsTest, ClicksAndTheWheelEndTheRainAtTheNextHold) {
  struct Case {
    const char* what;
    std::function<void()> set;
    size_t presents;
  };
  const Case cases[] = {
      {"left click", [] { qv::g_input.leftClick = 1; }, 2},
      {"right click", [] { qv::g_input.rightClick = 1; }, 2},
      {"wheel towards the player", [] { qv::g_input.wheel = 2; }, 2},
      {"wheel away", [] { qv::g_input.wheel = 1; }, 15},  // 7 + 0 + 7 frames and the end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fill(3, kWhite);
    Fill(4, 0);
    c.set();
    StartTrace();
    ASSERT_EQ(qv::RainEffect(3, 4, 8, 0, 10), 1);
    EXPECT_EQ(StopTrace().size(), c.presents);
    EXPECT_EQ(qv::g_input.leftClick.load(), 0);
    EXPECT_EQ(qv::g_input.rightClick.load(), 0);
    EXPECT_EQ(At(3, 400, 300), kWhite);
    EXPECT_EQ(WindowAt(400, 300), kWhite);
    qv::g_input.wheel = 0;
  }
}

TEST_F(EffectsTest, FadeStepsThatWouldNeverEndAreRefused) {
  for (int steps : {0, -1, 257}) {
    qvtest::BoxCapture boxes;
    StartTrace();
    EXPECT_EQ(qv::RainEffect(3, 4, steps, 5, 10), 1);
    EXPECT_EQ(qv::RainScrollEffect(3, 4, steps, 100, 10, 40, 10), 1);
    EXPECT_TRUE(StopTrace().empty());
    ASSERT_EQ(boxes.texts.size(), 2u) << steps;
    EXPECT_NE(boxes.texts[0].find(std::to_string(steps)), std::string::npos) << boxes.texts[0];
    EXPECT_EQ(boxes.titles[0], "エラー");
  }
  qvtest::BoxCapture boxes;
  EXPECT_EQ(qv::RainScrollEffect(3, 4, 4, 100, 10, 0, 10), 1);
  EXPECT_EQ(qv::ScrollPicture(qv::kScrollVertical, "tall", "end", 0, 10, 4, 0, 0), 1);
  EXPECT_EQ(boxes.texts.size(), 2u);
}

class ScrollTest : public EffectsTest {
 protected:
  void SetUp() override {
    EffectsTest::SetUp();
    // Each row holds its own number, so a view shows where it starts.
    AddPicture("tall", qvtest::Bmp16(640, 960, [](int, int y) { return static_cast<uint16_t>(y); }));
    AddPicture("wide", qvtest::Bmp16(1260, 480, [](int x, int) { return static_cast<uint16_t>(x); }));
    AddPicture("end", qvtest::SolidBmp16(800, 600, kWhite));
    AddPicture("black", qvtest::SolidBmp16(640, 960, 0));
    Fill(0, kRed);
    PaintWindow(kRed);
  }
};

TEST_F(ScrollTest, VerticalViewsThenTheEndPicture) {
  static std::vector<uint16_t> tops;
  tops.clear();
  OnPresent() = [] { tops.push_back(WindowAt(0, 0)); };
  StartTrace();
  ASSERT_EQ(qv::ScrollPicture(qv::kScrollVertical, "tall", "end", 4, 10, 0, 0, 1000000), 1);
  std::vector<PresentCall> calls = StopTrace();
  ASSERT_EQ(tops.size(), 91u);
  for (int k = 0; k < 90; ++k) EXPECT_EQ(tops[k], 4 * k) << k;
  EXPECT_EQ(tops[90], kWhite);
  for (size_t i = 1; i < 90; ++i) EXPECT_EQ(calls[i].t - calls[i - 1].t, 11);
  EXPECT_EQ(At(0, 400, 300), kWhite);
}

TEST_F(ScrollTest, ViewsLeaveWhatThePictureDoesNotCover) {
  // Window pixels right of a 640-wide view and below a 480-high one, at the first present.
  static uint16_t right, bottom;
  static bool first;
  first = true;
  OnPresent() = [] {
    if (!first) return;
    first = false;
    right = WindowAt(700, 10);
    bottom = WindowAt(10, 550);
  };
  qv::ScrollPicture(qv::kScrollVertical, "tall", "end", 4, 10, 0, 0, 1000000);
  EXPECT_EQ(right, kRed);
  EXPECT_EQ(bottom, 550);

  Fill(0, kRed);
  first = true;
  qv::ScrollPicture(qv::kScrollHorizontal, "wide", "end", 20, 10, 0, 0, 1000000);
  EXPECT_EQ(bottom, kRed);
  EXPECT_EQ(right, 700);

  static std::vector<uint16_t> lefts;
  lefts.clear();
  OnPresent() = [] { lefts.push_back(WindowAt(0, 0)); };
  qv::ScrollPicture(qv::kScrollHorizontal, "wide", "end", 20, 10, 0, 1, 1000000);
  ASSERT_EQ(lefts.size(), 24u);  // 460, 440, ..., 20, then the end picture
  EXPECT_EQ(lefts[0], 460);
  EXPECT_EQ(lefts[22], 20);
  EXPECT_EQ(lefts[23], kWhite);
}

TEST_F(ScrollTest, TimeLimitStopsOnTheCurrentView) {
  static std::vector<uint16_t> tops;
  tops.clear();
  OnPresent() = [] { tops.push_back(WindowAt(0, 0)); };
  const uint32_t start = Now();
  qv::ScrollPicture(qv::kScrollVertical, "tall", "end", 4, 10, 0, 0, 100);
  // Views at 0, 11, ..., 99 ms; the limit passes during the tenth view's hold,
  // which is presented once more instead of the end picture.
  ASSERT_EQ(tops.size(), 11u);
  EXPECT_EQ(tops[9], 36);
  EXPECT_EQ(tops[10], 36);
  EXPECT_EQ(At(0, 0, 0), 36);
  EXPECT_EQ(Now() - start, 101u);
}

TEST_F(ScrollTest, OtherDirectionsShowTheEndPictureAtOnce) {
  StartTrace();
  qv::ScrollPicture(qv::kScrollVertical, "tall", "end", 4, 10, 0, 2, 1000);
  EXPECT_EQ(StopTrace().size(), 1u);
  EXPECT_EQ(At(0, 0, 0), kWhite);
}

TEST_F(ScrollTest, ClosingFadeMixesTheLastViewsIntoTheEndPicture) {
  for (int direction : {0, 1}) {
    SCOPED_TRACE(direction);
    std::vector<Row>& rows = RecordRow(0);
    qv::ScrollPicture(qv::kScrollVertical, "black", "end", 4, 10, 4, direction, 0);
    // 86 plain views, 4 fading ones with weights 63, 127, 191, 255, the end picture.
    ASSERT_EQ(rows.size(), 91u);
    EXPECT_EQ(rows[85].value, 0);
    EXPECT_EQ(rows[86].value, Grey(7));
    EXPECT_EQ(rows[87].value, Grey(15));
    EXPECT_EQ(rows[88].value, Grey(23));
    EXPECT_EQ(rows[89].value, Grey(30));
    EXPECT_EQ(rows[90].value, kWhite);
  }
  // The scene surface keeps the last view the fade used.
  qv::ScrollPicture(qv::kScrollVertical, "tall", "end", 4, 10, 4, 0, 0);
  EXPECT_EQ(At(1, 0, 0), 356);
}

TEST_F(ScrollTest, RainScrollRunsItsSequenceOverDemoLs1) {
  AddPicture("Demo_LS1", qvtest::Bmp16(800, 960, [](int, int y) { return static_cast<uint16_t>(y); }));
  Fill(3, kWhite);  // destination
  Fill(4, 0);       // final source
  Fill(7, kWhite);  // the picture the sequence ends on
  std::vector<Row>& rows = RecordRow(0);
  ASSERT_EQ(qv::RainScrollEffect(3, 4, 4, 100, 5, 40, 5), 1);
  std::vector<uint16_t> positions;
  for (const Row& r : rows)
    if (r.value >= 40 && r.value <= 360 && r.value % 40 == 0 &&
        (positions.empty() || positions.back() != r.value))
      positions.push_back(r.value);
  const std::vector<uint16_t> expected = {360, 320, 280, 240, 200, 160, 120, 80, 40};
  EXPECT_EQ(positions, expected);
  // The last fade mixes the rain over the final source towards surface 7 at
  // weight 191: black towards white gives 23.
  EXPECT_EQ(rows.back().value, Grey(23));

  qv::g_stopRequest = 1;
  const uint32_t start = Now();
  EXPECT_EQ(qv::RainScrollEffect(3, 4, 4, 500, 30, 40, 20), 0);
  EXPECT_EQ(Now() - start, 1u);
}

// The fade-in's frames come a millisecond apart; while the drops stand still
// one is the frame before again, except where the destination is the display
// itself, whose mix into itself builds up frame by frame.
TEST_F(ScrollTest, AFadeOfTheDisplayIntoItselfBuildsUpWhileTheDropsStandStill) {
  AddPicture("Demo_LS1", qvtest::Bmp16(800, 960, [](int, int y) { return static_cast<uint16_t>(y); }));
  static std::vector<uint64_t> brightness;  // the window's, after each present
  OnPresent() = [] {
    static uint16_t image[800 * 600];
    platform::CopyBackingImage(image);
    uint64_t sum = 0;
    for (uint16_t p : image) sum += (p & 31) + (p >> 5 & 31) + (p >> 10 & 31);
    brightness.push_back(sum);
    if (brightness.size() == 40) qv::g_stopRequest = 1;  // enough: the effect ends at its next step
  };
  for (int destination : {3, 0}) {
    SCOPED_TRACE(destination);
    Fill(0, 0);
    Fill(3, 0);
    Fill(4, 0);
    brightness.clear();
    qv::g_stopRequest = 0;
    // the drops move only every 10 s: the first level's 31 frames share them
    ASSERT_EQ(qv::RainScrollEffect(destination, 4, 4, 100, 30, 40, 10000), 0);
    ASSERT_EQ(brightness.size(), 40u);
    EXPECT_GT(brightness[0], 0u) << "the streaks show";
    for (int i = 1; i < 6; ++i) {
      if (destination != 0) {
        EXPECT_EQ(brightness[i], brightness[0]) << i;
      } else if (i < 3) {  // until the 5-bit mix stands still
        EXPECT_GT(brightness[i], brightness[i - 1]) << i;
      }
    }
  }
}

}  // namespace
