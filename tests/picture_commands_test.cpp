// Commands on whole picture surfaces: load with its recorded name, copies,
// the keyed rectangle, show and recall, and the screen shake's offsets,
// directions, pacing and stop request.
#include "engine/graphics/picture_commands.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/graphics_fixture.h"

namespace {

using qvtest::GraphicsFixture;
using qvtest::PresentCall;

constexpr uint16_t kRed = 0x7C00, kGreen = 0x03E0, kBlue = 0x001F, kMagenta = 0x7C1F;

class PictureCommandsTest : public GraphicsFixture {};

TEST_F(PictureCommandsTest, LoadRecordsTheNameEvenWhenTheLoadFails) {
  AddPicture("bg01", qvtest::SolidBmp16(800, 600, kGreen));
  Fill(4, kRed);
  ASSERT_EQ(qv::LoadIntoSurface("bg01", 4), 1);
  EXPECT_EQ(At(4, 10, 10), kGreen);
  EXPECT_STREQ(qv::g_game.pictureName[4], "bg01");

  Fill(5, kRed);
  qvtest::BoxCapture boxes;
  qv::LoadIntoSurface("missing", 5);
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_NE(boxes.texts[0].find("missing"), std::string::npos);
  EXPECT_EQ(At(5, 10, 10), kRed);
  EXPECT_STREQ(qv::g_game.pictureName[5], "missing");
}

TEST_F(PictureCommandsTest, CopiesCarryPixelsAndNames) {
  Paint(3, [](int x, int y) { return (x * 3 + y) & 0x7FFF; });
  std::snprintf(qv::g_game.pictureName[3], qv::kNameSize, "chara");
  qv::CopySurface(6, 3);
  EXPECT_EQ(At(6, 799, 599), At(3, 799, 599));
  EXPECT_EQ(At(6, 17, 400), At(3, 17, 400));
  EXPECT_STREQ(qv::g_game.pictureName[6], "chara");
  qv::CopySurface(3, 3);
  EXPECT_EQ(At(3, 17, 400), (17 * 3 + 400) & 0x7FFF);
  EXPECT_STREQ(qv::g_game.pictureName[3], "chara");

  Fill(7, kBlue);
  qv::CopySurfaceRect(7, 10, 20, 30, 40, 3, 100, 200, 0);
  EXPECT_EQ(At(7, 10, 20), At(3, 100, 200));
  EXPECT_EQ(At(7, 39, 59), At(3, 129, 239));
  EXPECT_EQ(At(7, 40, 59), kBlue);
  EXPECT_EQ(At(7, 39, 60), kBlue);
}

TEST_F(PictureCommandsTest, KeyedRectangleLeavesOutTheCornerColour) {
  Paint(3, [](int x, int y) { return (x + y) % 3 ? kRed : kMagenta; });
  *qv::PixelAt(qv::g_pictures[3], 5, 14) = kMagenta;  // bottom-left of the source rectangle
  Fill(8, kBlue);
  qv::CopySurfaceRect(8, 0, 0, 10, 10, 3, 5, 5, 1);
  int copied = 0, kept = 0;
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      const uint16_t v = At(8, x, y);
      EXPECT_NE(v, kMagenta);
      (v == kRed ? copied : kept) += 1;
    }
  EXPECT_EQ(At(8, 0, 9), kBlue);
  EXPECT_GT(copied, 0);
  EXPECT_GT(kept, 1);
}

TEST_F(PictureCommandsTest, ShowPresentsTheSceneAndRecallPresentsNothing) {
  Fill(1, kGreen);
  StartTrace();
  qv::ShowSceneSurface();
  std::vector<PresentCall> calls = StopTrace();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].w, 800);
  EXPECT_EQ(At(0, 400, 300), kGreen);
  EXPECT_EQ(WindowAt(400, 300), kGreen);

  Fill(2, kRed);
  StartTrace();
  qv::RecallScene();
  EXPECT_TRUE(StopTrace().empty());
  EXPECT_EQ(At(1, 1, 1), kRed);
  EXPECT_EQ(At(0, 1, 1), kRed);
  EXPECT_EQ(WindowAt(1, 1), kGreen);
}

TEST_F(PictureCommandsTest, ShakeOffsetsShrinkFrom64To1) {
  for (int kind : {0, 1}) {
    SCOPED_TRACE(kind);
    StartTrace();
    const uint32_t start = Now();
    ASSERT_EQ(qv::ShakeScreen(kind, 10), 1);
    const uint32_t took = Now() - start;
    std::vector<PresentCall> calls = StopTrace();
    ASSERT_EQ(calls.size(), 32u);
    for (size_t i = 0; i < calls.size(); ++i) {
      const int level = 8 - static_cast<int>(i) / 4;
      const int offset = (i % 2 ? -1 : 1) * level * level;
      EXPECT_EQ(calls[i].x, kind == 0 ? offset : 0) << i;
      EXPECT_EQ(calls[i].y, kind == 1 ? offset : 0) << i;
      EXPECT_EQ(calls[i].w, 800);
      // Each half-step holds for more than the interval.
      if (i > 0) {
        EXPECT_EQ(calls[i].t - calls[i - 1].t, 11) << i;
      }
    }
    EXPECT_EQ(took, 32u * 11u);
  }
}

TEST_F(PictureCommandsTest, RandomShakeTakesItsDirectionFromTheClock) {
  int seen[4] = {};
  // Steps are an even number of ms apart, so two starts cover all four directions.
  for (uint32_t startPhase : {0u, 1u}) {
    while (Now() % 4 != startPhase) platform::Sleep(1);
    StartTrace();
    qv::ShakeScreen(2, 6);
    std::vector<PresentCall> calls = StopTrace();
    ASSERT_EQ(calls.size(), 32u);
    for (size_t i = 0; i < calls.size(); i += 2) {
      const int level = 8 - static_cast<int>(i) / 4, a = level * level;
      const PresentCall& first = calls[i];
      const PresentCall& second = calls[i + 1];
      const int direction = static_cast<int>(first.t & 3);
      ++seen[direction];
      const int expected[4][4] = {{a, 0, -a, 0}, {0, a, 0, -a}, {-a, a, a, -a}, {a, a, -a, -a}};
      EXPECT_EQ(first.x, expected[direction][0]) << i;
      EXPECT_EQ(first.y, expected[direction][1]) << i;
      EXPECT_EQ(second.x, expected[direction][2]) << i;
      EXPECT_EQ(second.y, expected[direction][3]) << i;
    }
  }
  for (int d = 0; d < 4; ++d) EXPECT_GT(seen[d], 0) << d;
}

TEST_F(PictureCommandsTest, ShakeOfAnotherKindDoesNothingAndTheStopRequestEndsIt) {
  StartTrace();
  EXPECT_EQ(qv::ShakeScreen(3, 10), 1);
  EXPECT_TRUE(StopTrace().empty());

  StartTrace();
  qv::g_stopRequest = 1;
  const uint32_t start = Now();
  EXPECT_EQ(qv::ShakeScreen(0, 10), 0);
  EXPECT_EQ(StopTrace().size(), 1u);
  EXPECT_EQ(Now() - start, 1u);  // within one sleep
}

TEST_F(PictureCommandsTest, SurfaceNumbersOutOfRangeChangeNothing) {
  static qv::GameState before;
  Fill(3, kRed);
  before = qv::g_game;
  qv::LoadIntoSurface("bg01", 18);
  qv::CopySurface(18, 3);
  qv::CopySurface(3, -1);
  qv::CopySurfaceRect(3, 0, 0, 10, 10, 40, 0, 0, 1);
  qv::BlendSurfaces(3, 0, 0, 4, 0, 0, 10, 10, 99, 0, 0, 100);
  EXPECT_EQ(std::memcmp(&before, &qv::g_game, sizeof before), 0);
  EXPECT_EQ(At(3, 0, 0), kRed);
}

TEST_F(PictureCommandsTest, BlendMixesTwoSurfacesIntoAThird) {
  Fill(3, 0x7FFF);
  Fill(4, 0);
  qv::BlendSurfaces(5, 10, 10, 3, 0, 0, 20, 20, 4, 0, 0, 0);
  EXPECT_EQ(At(5, 10, 10), 0x7BDE);
  EXPECT_EQ(At(5, 9, 10), 0);
}

}  // namespace
