// The eye blinker: its frame cycle and pauses on the clock, where the frames
// go (display surface and window, never the scene), what suspends it, shared
// blink states, the clock's wrap, and keeping out of Present's way.
#include "engine/core/product.h"
#include "engine/graphics/blink.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/graphics/scene.h"
#include "tests/support/graphics_fixture.h"

namespace {

using qvtest::GraphicsFixture;

constexpr uint16_t kRed = 0x7C00, kOpen = 0x7FFF, kHalf = 0x4210, kClosed = 0x001F;
constexpr qv::SceneArg kAuto{true, 0};

class BlinkTest : public GraphicsFixture {
 protected:
  void SetUp() override {
    GraphicsFixture::SetUp();
    qv::BlinkEntry& e = qv::g_blinks[2];
    std::snprintf(e.picture, 64, "chblink01");
    e.frames = 3;
    e.width = 40;
    e.height = 10;
    e.x = 100;
    e.y = 50;
    e.anchor = 344;
    std::snprintf(qv::g_game.pictureName[3], qv::kNameSize, "CHBLINK01");
    Fill(4, 31);
    Paint(qv::kBlinkFrameSurface, [](int, int y) { return y < 10 ? kOpen : y < 20 ? kHalf : kClosed; });
  }
  // Slot n shows the blink picture at x; composed, then revealed as by a
  // transition. The clock is set so that the first step (51 ms later) falls
  // on a multiple of 5, which skips the pause after the open eyes.
  void Show(std::initializer_list<int> xs) {
    while ((Now() + 51) % 5 != 0) platform::Sleep(1);
    int n = 0;
    for (int x : xs) qv::SetCharacter(n++, 3, 4, qv::SceneArg{false, x}, kAuto, qv::SceneArg{false, 344}, kAuto);
    qv::ComposeScene(1);
    Fill(0, kRed);
    PaintWindow(kRed);
    qv::StartPendingBlink();
  }
  // Eye colour of the slot at x on the display surface after a tick ms later.
  uint16_t Tick(uint32_t ms, int x = 0) {
    platform::Sleep(ms);
    qv::BlinkerStep();
    return At(0, x + 105, 55);
  }
};

TEST_F(BlinkTest, FramesGoOpenHalfClosedHalfOpenThenPause) {
  Show({0});
  EXPECT_EQ(Tick(50), kRed) << "steps need more than the 50 ms interval";
  // Open at a clock value that is a multiple of 5: no rest, the blink goes on.
  const uint16_t expected[] = {kOpen, kHalf, kClosed, kHalf, kOpen};
  EXPECT_EQ(Tick(51), expected[0]);
  for (int i = 1; i < 5; ++i) EXPECT_EQ(Tick(51), expected[i]) << i;
  EXPECT_EQ(WindowAt(105, 55), kOpen);
  // Open again 204 ms later (not a multiple of 5): the eyes rest for the
  // base pause plus the clock's milliseconds.
  const uint32_t open = Now();
  ASSERT_NE(open % 5, 0u);
  const uint32_t rest = open % 1000 + 500;
  Fill(0, kRed);
  EXPECT_EQ(Tick(rest + 50), kRed);
  EXPECT_EQ(Tick(1), kHalf);
  EXPECT_EQ(WindowAt(105, 55), kHalf);
}

TEST_F(BlinkTest, FramesReachOnlyTheDisplayAndTheWindow) {
  Show({0});
  Tick(51);
  Tick(51);
  EXPECT_EQ(Tick(51), kClosed);
  EXPECT_EQ(WindowAt(105, 55), kClosed);
  EXPECT_EQ(WindowAt(99, 55), kRed);  // only the eye rectangle is copied
  EXPECT_EQ(WindowAt(140, 55), kRed);
  EXPECT_EQ(At(1, 105, 55), kOpen);
  EXPECT_EQ(At(3, 105, 55), kOpen);
}

TEST_F(BlinkTest, SuspendedWhileInactiveDisabledOrSkipping) {
  Show({0});
  struct Case {
    const char* what;
    std::function<void()> set, reset;
    bool blinks;
  };
  const Case cases[] = {
      {"inactive", [] { qv::SetBlinkActive(0); }, [] { qv::SetBlinkActive(1); }, false},
      {"disabled", [] { qv::SetBlinkEnabled(0); }, [] { qv::SetBlinkEnabled(1); }, false},
      {"skip mode", [] { qv::g_input.skipMode = 1; }, [] { qv::g_input.skipMode = 0; }, false},
      {"Ctrl alone", [] { qv::g_keyState[0x11] = 0x80; }, [] { qv::g_keyState[0x11] = 0; }, true},
  };
  for (const Case& c : cases) {
    c.set();
    Fill(0, kRed);
    EXPECT_EQ(Tick(51) != kRed, c.blinks) << c.what;
    c.reset();
  }
}

TEST_F(BlinkTest, SlotsShowingTheSamePictureShareOneState) {
  Show({0, 400});
  EXPECT_EQ(Tick(51, 0), kOpen);
  EXPECT_EQ(At(0, 505, 55), kRed);
  EXPECT_EQ(Tick(51, 0), kHalf);
  EXPECT_EQ(At(0, 505, 55), kRed);
}

TEST_F(BlinkTest, PausesAndStepsSurviveTheClockWrap) {
  platform::UnregisterThisThread();
  platform::ResetClockForTests();
  platform::UseSimulatedClock(0xFFFFFF9Cu);
  platform::RegisterMainThread();
  Show({0});
  EXPECT_EQ(Tick(51), kOpen);  // about 50 ms before the wrap: the next step is due after it
  Fill(0, kRed);
  EXPECT_EQ(Tick(20), kRed) << "20 ms after the last step";
  EXPECT_EQ(Tick(31), kHalf);  // at 2, across the wrap
}

TEST_F(BlinkTest, WaitsForAPresentationToEnd) {
  Show({0});
  platform::Sleep(51);
  qv::g_presentBusy = 1;
  std::atomic<bool> done{false};
  std::thread mainThread([&] {
    qv::BlinkerStep();
    done = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_FALSE(done.load());
  EXPECT_EQ(qv::g_blinkBusy.load(), 0) << "a waiting blinker must not hold its flag";
  EXPECT_EQ(At(0, 105, 55), kRed);
  qv::g_presentBusy = 0;
  mainThread.join();
  EXPECT_EQ(At(0, 105, 55), kOpen);
  EXPECT_EQ(qv::g_blinkBusy.load(), 0);
}

TEST_F(BlinkTest, ClearingTheActiveFlagWaitsForATickToFinish) {
  qv::g_blinkBusy = 1;  // a tick drawing on the main thread
  std::atomic<bool> done{false};
  std::thread interpreter([&] {
    qv::SetBlinkActive(0);
    done = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_FALSE(done.load());
  EXPECT_EQ(qv::g_blinkActive.load(), 0);
  qv::g_blinkBusy = 0;
  interpreter.join();
  EXPECT_TRUE(done.load());
}

}  // namespace
