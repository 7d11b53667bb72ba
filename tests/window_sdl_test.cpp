// The SDL backend on SDL's dummy video driver: what the window shows, how
// SDL events become window messages, boxes opened from another thread and
// from the main thread, full screen and the pointer's mapping.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

#include "engine/core/errorbox.h"
#include "platform/backend.h"
#include "platform/dialogs.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_state.h"
#include "platform/window.h"
#include "tests/support/support.h"

namespace {

using namespace platform;

void PushKey(SDL_Keycode key, bool down, uint16_t mod = 0) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = key;
  e.key.keysym.mod = mod;
  SDL_PushEvent(&e);
}

void PushButton(uint8_t button, bool down, int x, int y) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = button;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = x;
  e.button.y = y;
  SDL_PushEvent(&e);
}

void PushMotion(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  SDL_PushEvent(&e);
}

void PushWheel(int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = y;
  e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  SDL_PushEvent(&e);
}

void PushWindowEvent(uint8_t event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = event;
  SDL_PushEvent(&e);
}

void PushControllerButton(uint8_t button, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
  e.cbutton.button = button;
  SDL_PushEvent(&e);
}

// 5-5-5 to the 8-8-8 the window shows, as screenshots widen it.
uint32_t Shown(uint16_t p) {
  auto widen = [](uint32_t v) { return (v << 3) | (v >> 2); };
  return (widen((p >> 10) & 31) << 16) | (widen((p >> 5) & 31) << 8) | widen(p & 31);
}

class SdlWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error;
    ASSERT_TRUE(StartSdl(SdlOptions{}, &error)) << error;
    picture_.assign(kScreenWidth * kScreenHeight, 0);
  }

  void TearDown() override {
    CloseMainWindow();
    StopSdl();
  }

  void Open() {
    OpenMainWindow("Quorvane");
    ASSERT_NE(sdl::S().window, nullptr);
    Pump();
  }

  // One pass of the main loop's message taking, until nothing waits.
  std::vector<WindowMessage> Pump() {
    std::vector<WindowMessage> taken;
    WindowMessage m;
    while (PeekWindowMessage(&m))
      if (m.message != kMsgTimer) taken.push_back(m);
    return taken;
  }

  // Pumps as the main loop does until the condition holds (another thread may be slow to get there).
  bool PumpUntil(const std::function<bool()>& done, std::vector<WindowMessage>* taken = nullptr) {
    return qvtest::WaitFor([&] {
      std::vector<WindowMessage> m = Pump();
      if (taken) taken->insert(taken->end(), m.begin(), m.end());
      return done();
    });
  }

  // The window's pixel at picture coordinates (x, y), as the renderer drew it.
  uint32_t WindowPixel(int x, int y) {
    sdl::State& s = sdl::S();
    SDL_Rect r{s.picture.x + x * s.picture.w / kScreenWidth, s.picture.y + y * s.picture.h / kScreenHeight, 1, 1};
    uint32_t pixel = 0;
    EXPECT_EQ(SDL_RenderReadPixels(s.renderer, &r, SDL_PIXELFORMAT_ARGB8888, &pixel, 4), 0) << SDL_GetError();
    return pixel & 0xFFFFFF;
  }

  // Fills the picture (top-down coordinates) and presents all of it.
  void PresentPicture(uint16_t (*pixel)(int x, int y)) {
    for (int y = 0; y < kScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x) picture_[(kScreenHeight - 1 - y) * kScreenWidth + x] = pixel(x, y);
    PresentToWindow(picture_.data(), kScreenWidth, kScreenHeight, 0, 0, kScreenWidth, kScreenHeight, 0, 0);
  }

  std::vector<uint16_t> picture_;
};

uint16_t Pattern(int x, int y) { return static_cast<uint16_t>((x * 7 + y * 13) & 0x7FFF); }

TEST_F(SdlWindow, ShowsWhatIsPresentedWithTheScreenshotColours) {
  Open();
  PresentPicture(Pattern);
  Pump();
  for (auto [x, y] : {std::pair{0, 0}, {799, 0}, {0, 599}, {799, 599}, {123, 456}, {400, 300}})
    EXPECT_EQ(WindowPixel(x, y), Shown(Pattern(x, y))) << x << "," << y;

  // a rectangle presented from another thread reaches the window on the next pass
  std::vector<uint16_t> red(20 * 10, 0x7C00);
  std::thread([&] { PresentToWindow(red.data(), 20, 10, 700, 500, 20, 10, 0, 0); }).join();
  Pump();
  EXPECT_EQ(WindowPixel(705, 505), 0xFF0000u);
  EXPECT_EQ(WindowPixel(699, 505), Shown(Pattern(699, 505))) << "the rest stays";
}

TEST_F(SdlWindow, EventsBecomeWindowMessages) {
  Open();
  PushMotion(300, 200);
  PushButton(SDL_BUTTON_LEFT, true, 310, 210);
  PushButton(SDL_BUTTON_LEFT, false, 310, 210);
  PushButton(SDL_BUTTON_MIDDLE, true, 1, 2);
  PushButton(SDL_BUTTON_RIGHT, true, 3, 4);
  PushWheel(1);
  PushWheel(-2);
  PushKey(SDLK_RETURN, true);
  PushKey(SDLK_KP_ENTER, false);
  PushKey(SDLK_s, true);
  PushKey(SDLK_F4, true);
  PushKey(SDLK_RCTRL, true);
  PushKey(SDLK_F13, true);  // no key of the engine's: nothing
  PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
  std::vector<WindowMessage> m = Pump();
  struct Expected {
    uint32_t message, wparam;
    int x, y;
  };
  const Expected expected[] = {
      {kMsgLButtonDown, 0, 310, 210}, {kMsgLButtonUp, 0, 310, 210}, {kMsgMButtonDown, 0, 1, 2},
      {kMsgRButtonDown, 0, 3, 4},     {kMsgMouseWheel, 120u << 16, 3, 4},
      {kMsgMouseWheel, static_cast<uint32_t>(-240) << 16, 3, 4},
      {kMsgKeyDown, kVkReturn, 3, 4}, {kMsgKeyUp, kVkReturn, 3, 4}, {kMsgKeyDown, 'S', 3, 4},
      {kMsgKeyDown, kVkF4, 3, 4},     {kMsgKeyDown, kVkControl, 3, 4}, {kMsgClose, 0, 3, 4},
  };
  ASSERT_EQ(m.size(), std::size(expected));
  for (size_t i = 0; i < m.size(); ++i) {
    EXPECT_EQ(m[i].message, expected[i].message) << i;
    EXPECT_EQ(m[i].wparam, expected[i].wparam) << i;
    EXPECT_EQ(m[i].x, expected[i].x) << i;
    EXPECT_EQ(m[i].y, expected[i].y) << i;
  }
  uint8_t keys[256];
  GetKeyboardState(keys);
  EXPECT_TRUE(keys[kVkControl] & 0x80);
  EXPECT_TRUE(keys[kVkRButton] & 0x80);
  EXPECT_FALSE(keys[kVkLButton] & 0x80);

  // losing the focus lets go of what was held, so no key stays down
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  Pump();
  GetKeyboardState(keys);
  EXPECT_FALSE(keys[kVkControl] & 0x80);
  EXPECT_FALSE(keys[kVkRButton] & 0x80);
  EXPECT_FALSE(keys[static_cast<int>('S')] & 0x80);
}

TEST_F(SdlWindow, AControllerPlaysLikeMouseAndKeys) {
  Open();
  PushMotion(40, 50);
  const std::pair<uint8_t, std::pair<uint32_t, uint32_t>> cases[] = {
      {SDL_CONTROLLER_BUTTON_A, {kMsgLButtonDown, 0}},
      {SDL_CONTROLLER_BUTTON_B, {kMsgRButtonDown, 0}},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, {kMsgKeyDown, kVkDown}},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, {kMsgKeyDown, kVkControl}},
      {SDL_CONTROLLER_BUTTON_START, {kMsgKeyDown, kVkEscape}},
      {SDL_CONTROLLER_BUTTON_Y, {kMsgKeyDown, 'A'}},       // auto mode
      {SDL_CONTROLLER_BUTTON_X, {kMsgKeyDown, kVkPrior}},  // the backlog
  };
  for (const auto& [button, message] : cases) {
    PushControllerButton(button, true);
    PushControllerButton(button, false);
    std::vector<WindowMessage> m = Pump();
    ASSERT_EQ(m.size(), 2u) << int(button);
    EXPECT_EQ(m[0].message, message.first) << int(button);
    EXPECT_EQ(m[0].wparam, message.second) << int(button);
    EXPECT_EQ(m[1].message, message.first + 1) << "released with the button";
    EXPECT_EQ(m[0].x, 40) << "at the pointer";
    EXPECT_EQ(m[0].y, 50);
  }
}

TEST_F(SdlWindow, ABoxFromAnotherThreadIsAnsweredInTheWindow) {
  Open();
  PresentPicture(Pattern);
  Pump();
  std::atomic<int> answer{0};
  std::thread asker([&] { answer = qv::ConfirmBox(qv::J("セーブしますか？")) ? 1 : 2; });
  ASSERT_TRUE(PumpUntil([] { return sdl::OpenBox() != nullptr; }));
  Pump();
  Rect frame = sdl::OpenBox()->frame();
  int inside = frame.y + frame.h / 2;
  EXPECT_NE(WindowPixel(frame.x + 6, inside), Shown(Pattern(frame.x + 6, inside))) << "the box is drawn";
  EXPECT_EQ(WindowPixel(frame.x - 2, inside), Shown(Pattern(frame.x - 2, inside))) << "the picture around it stays";

  // input goes to the box, not to the game
  PushButton(SDL_BUTTON_LEFT, true, 5, 5);
  PushButton(SDL_BUTTON_LEFT, false, 5, 5);
  PushKey(SDLK_s, true);
  PushKey(SDLK_TAB, true);
  std::vector<WindowMessage> taken;
  Pump();
  EXPECT_EQ(sdl::OpenBox()->focus(), 1) << "Tab moved to Cancel";
  PushKey(SDLK_RETURN, true);
  ASSERT_TRUE(PumpUntil([&] { return answer != 0; }, &taken));
  asker.join();
  EXPECT_EQ(answer, 2) << "Cancel";
  EXPECT_TRUE(taken.empty()) << "the game saw none of it";
  Pump();
  EXPECT_EQ(WindowPixel(frame.x + 6, inside), Shown(Pattern(frame.x + 6, inside))) << "the picture comes back";

  // and with the mouse: press and release on OK
  std::thread second([&] { answer = qv::ConfirmBox(qv::J("もう一度？")) ? 1 : 2; });
  ASSERT_TRUE(PumpUntil([] { return sdl::OpenBox() != nullptr; }));
  Rect ok = sdl::OpenBox()->buttons()[0];
  int wx, wy;
  PictureToWindow(sdl::S().picture, sdl::S().pixelsPerPointX, sdl::S().pixelsPerPointY, ok.x + ok.w / 2,
                  ok.y + ok.h / 2, &wx, &wy);
  PushButton(SDL_BUTTON_LEFT, true, wx, wy);
  PushButton(SDL_BUTTON_LEFT, false, wx, wy);
  ASSERT_TRUE(PumpUntil([&] { return answer != 0; }));
  second.join();
  EXPECT_EQ(answer, 1);
}

TEST_F(SdlWindow, BoxesWithoutTheWindowAnswerAtOnceAndSaySoOnStderr) {
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(MessageBox(qv::J("警告です"), qv::J("警告"), kMbOkCancel | kMbIconWarning, BoxKind::kMessage), kIdCancel)
      << "nobody could say OK: the dummy display has no boxes of its own";
  std::string before = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(before.find("警告: 警告です"), std::string::npos) << before;

  Open();
  CloseMainWindow();
  ::testing::internal::CaptureStderr();
  std::atomic<int> answer{0};
  std::thread([&] { answer = MessageBox(qv::J("エラーです"), qv::J("エラー"), kMbOk, BoxKind::kError); }).join();
  std::string after = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(answer, kIdOk);
  EXPECT_EQ(after, "エラー: エラーです\n") << "an error report says it once";
}

TEST_F(SdlWindow, FullScreenScalesThePictureAndMapsThePointerBack) {
  Open();
  int desktopW = sdl::S().desktopW, desktopH = sdl::S().desktopH;
  ASSERT_TRUE(ChangeDisplayTo800x600());
  EXPECT_TRUE(SDL_GetWindowFlags(sdl::S().window) & SDL_WINDOW_FULLSCREEN_DESKTOP);
  EXPECT_EQ(ScreenWidth(), 800) << "the engine sees the mode it asked for";
  std::vector<WindowMessage> m = Pump();
  ASSERT_FALSE(m.empty());
  EXPECT_EQ(m[0].message, kMsgDisplayChange);
  EXPECT_EQ(m[0].lparam, 800 | (600 << 16));

  int outW, outH;
  SDL_GetRendererOutputSize(sdl::S().renderer, &outW, &outH);
  EXPECT_EQ(outW, desktopW) << "full screen at the desktop's own resolution";
  PictureRect r = sdl::S().picture;
  EXPECT_EQ(r.h * 4, r.w * 3) << "the picture keeps its shape";
  EXPECT_TRUE(r.w == outW || r.h == outH);
  PushButton(SDL_BUTTON_LEFT, true, r.x + r.w / 2, r.y + r.h / 2);
  PushButton(SDL_BUTTON_LEFT, true, r.x, r.y);
  m = Pump();
  ASSERT_EQ(m.size(), 2u);
  EXPECT_NEAR(m[0].x, 400, 1);
  EXPECT_NEAR(m[0].y, 300, 1);
  EXPECT_EQ(m[1].x, 0);
  EXPECT_EQ(m[1].y, 0);

  ASSERT_TRUE(RestoreDisplayMode());
  EXPECT_FALSE(SDL_GetWindowFlags(sdl::S().window) & SDL_WINDOW_FULLSCREEN_DESKTOP);
  EXPECT_EQ(ScreenWidth(), desktopW);
  m = Pump();
  ASSERT_FALSE(m.empty());
  EXPECT_EQ(m[0].lparam, desktopW | (desktopH << 16));
  int w, h;
  SDL_GetWindowSize(sdl::S().window, &w, &h);
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 600);
}

}  // namespace
