// What the message-wait and branch-menu tests share: the game's surfaces with
// recognisable window-part pictures, the button table, the message font, a
// clean input state, and an engine thread run under the simulated clock so
// the test can give input between the engine's steps.
#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "engine/core/errorbox.h"
#include "engine/core/input.h"
#include "engine/core/process.h"
#include "engine/core/product.h"
#include "engine/graphics/surface.h"
#include "engine/save/records.h"
#include "engine/script/registers.h"
#include "engine/text/font.h"
#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "tests/support/support.h"

namespace uitest {

// Picture colours that tell the surfaces apart on screen.
constexpr uint16_t kSceneColour = 0x0010, kAsWasColour = 0x0200, kBackgroundColour = 0x4000;
constexpr uint16_t kHighlightLookColour = 0x7C1F, kHelpColour = 0x03FF;

inline std::string S(const std::string& utf8) { return platform::Utf8ToSjis(utf8.c_str()); }

inline void Fill(const qv::Surface& s, uint16_t v) {
  for (long i = 0; i < 800L * 600; ++i) s.pixels[i] = v;
}
inline uint16_t At(const qv::Surface& s, int x, int y) { return *qv::PixelAt(s, x, y); }
inline bool RectIs(const qv::Surface& s, int x, int y, int w, int h, uint16_t v) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i)
      if (At(s, i, j) != v) return false;
  return true;
}

// The button table as the bootstrap fills it.
inline void FillButtons() {
  const qv::ButtonEntry table[qv::kButtons] = {
      {1, 610, 437, 70, 20, 688, 439, 52, 16}, {1, 610, 413, 70, 20, 688, 415, 54, 16},
      {1, 610, 509, 70, 20, 688, 511, 73, 16}, {1, 610, 485, 70, 20, 688, 487, 68, 16},
      {1, 610, 533, 70, 20, 688, 535, 80, 16}, {0, 35, 409, 22, 22, 1, 390, 73, 16},
      {0, 35, 374, 22, 22, 1, 355, 73, 16},    {1, 610, 461, 70, 20, 688, 463, 60, 16},
  };
  std::memcpy(qv::g_buttons, table, sizeof table);
}

inline void ResetInput() {
  for (auto* l : {&qv::g_input.leftClick, &qv::g_input.rightClick, &qv::g_input.wheel, &qv::g_input.enter,
                  &qv::g_input.back, &qv::g_input.left, &qv::g_input.up, &qv::g_input.right, &qv::g_input.down,
                  &qv::g_input.hotS, &qv::g_input.hotL, &qv::g_input.hotP, &qv::g_input.hotB, &qv::g_input.hotE,
                  &qv::g_input.hotQ, &qv::g_input.skipMode})
    l->store(0);
  std::memset(qv::g_keyState, 0, sizeof qv::g_keyState);
  platform::SetCursorPosition(0, 0);
}

inline void Click(int x, int y) {
  platform::SetCursorPosition(x, y);
  qv::g_input.clickX.store(x);
  qv::g_input.clickY.store(y);
  qv::g_input.leftClick.store(1);
}

// Runs body on an engine thread of the simulated clock; the test thread
// gives it turns with Let(ms).
class EngineRun {
 public:
  explicit EngineRun(std::function<int()> body) {
    thread_ = platform::StartEngineThread([this, body] {
      result_.store(body());
      done_.store(true);
    });
  }
  ~EngineRun() {
    bool stopped = !done_.load();
    if (stopped) qv::g_stopRequest.store(1);
    platform::NotifyWake();
    while (!done_.load()) platform::Sleep(5);
    thread_.join();
    if (stopped) qv::g_stopRequest.store(0);
  }
  // The test thread stands in for the main thread: what it changed before
  // giving the turn wakes the waits, as the main loop's messages do.
  void Let(uint32_t ms) {
    platform::NotifyWake();
    platform::Sleep(ms);
  }
  bool Done() const { return done_.load(); }
  int Result() const { return result_.load(); }

 private:
  std::thread thread_;
  std::atomic<bool> done_{false};
  std::atomic<int> result_{-1000};
};

class UiTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    qv::g_pictures[0] = qv::CreateSurface(qv::kWindowDc, 800, 600);
    for (int i = 1; i < qv::kPictureSurfaces; ++i) qv::g_pictures[i] = qv::CreateSurface(qv::g_pictures[0].dc, 800, 600);
    for (qv::Surface& s : qv::g_windowParts) s = qv::CreateSurface(qv::g_pictures[0].dc, 800, 600);
    font_ = qv::CreateMessageFont(14, 800, 27, 28, qv::J("ＭＳ ゴシック"), 100, qv::g_pictures[0].dc);
  }
  static void TearDownTestSuite() {
    qv::ReleaseMessageFont(font_);
    for (const qv::Surface& s : qv::g_pictures) qv::ReleaseSurface(s);
    for (const qv::Surface& s : qv::g_windowParts) qv::ReleaseSurface(s);
  }
  void SetUp() override {
    std::memset(&qv::g_game, 0, sizeof qv::g_game);
    qv::g_game.font = font_;
    qv::g_game.messageWindowShown = 1;
    qv::g_game.backgroundSurface = 2;
    qv::g_game.scene.composedSurface = 1;
    qv::g_persist.messageSpeed = 0;
    qv::g_persist.skipUnread = 0;
    qv::g_persist.skipPastChoices = 0;
    qv::g_globalWriteEnable = 1;
    qv::g_stopRequest.store(0);
    FillButtons();
    ResetInput();
    Fill(qv::g_pictures[0], kAsWasColour);
    Fill(qv::g_pictures[1], kSceneColour);
    Fill(qv::g_pictures[2], kBackgroundColour);
    Fill(qv::g_windowParts[2], kHighlightLookColour);  // the highlighted look, drawn where its mask is set
    Fill(qv::g_windowParts[3], 0);
    for (int y = 400; y < 560; ++y)
      for (int x = 600; x < 800; ++x) *qv::PixelAt(qv::g_windowParts[3], x, y) = 31;  // mask: opaque
    Fill(qv::g_windowParts[4], kHelpColour);
    platform::UseSimulatedClock(0);
    platform::RegisterMainThread();
  }
  void TearDown() override {
    platform::UnregisterThisThread();
    platform::ResetClockForTests();
    ResetInput();
    qv::g_stopRequest.store(0);
  }
  static qv::Surface Display() { return qv::g_pictures[0]; }
  static qv::FontRecord font_;
  qvtest::BoxCapture boxes;
};

inline qv::FontRecord UiTest::font_;

}  // namespace uitest
