// Input details of the SDL backend (dummy video driver): key repeats and the
// pointer's position.
#include <gtest/gtest.h>


#include <atomic>
#include <cstdlib>
#include <thread>

#include "engine/core/errorbox.h"
#include "platform/dialogs.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_state.h"
#include "platform/window.h"
#include "tests/support/support.h"

namespace {

using namespace platform;

void Pump() {
  WindowMessage m;
  while (PeekWindowMessage(&m)) {
  }
}

class SdlInput : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error;
    ASSERT_TRUE(StartSdl(SdlOptions{}, &error)) << error;
    OpenMainWindow("qv");
    Pump();
  }
  void TearDown() override {
    CloseMainWindow();
    StopSdl();
  }
};

void PushKey(SDL_Keycode key, bool repeat) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.repeat = repeat ? 1 : 0;
  e.key.keysym.sym = key;
  SDL_PushEvent(&e);
}

TEST_F(SdlInput, AHeldEnterDoesNotAnswerABoxThatOpens) {
  std::atomic<int> answer{0};
  std::thread asker([&] { answer = qv::ConfirmBox(qv::J("よろしいですか？")) ? kIdOk : kIdCancel; });
  ASSERT_TRUE(qvtest::WaitFor([] {
    Pump();
    return sdl::OpenBox() != nullptr;
  }));
  PushKey(SDLK_RETURN, true);  // the key was held before the box opened
  for (int i = 0; i < 10; ++i) Pump();
  PushKey(SDLK_ESCAPE, false);
  qvtest::WaitFor([&] {
    Pump();
    return answer != 0;
  });
  asker.join();
  EXPECT_EQ(answer, kIdCancel) << "the repeat of a held Enter answered the box";
}

TEST_F(SdlInput, ThePointerIsWhereItMovedAfterAClick) {
  SDL_Event down{};
  down.type = SDL_MOUSEBUTTONDOWN;
  down.button.button = SDL_BUTTON_LEFT;
  down.button.state = SDL_PRESSED;
  down.button.x = 100;
  down.button.y = 100;
  SDL_PushEvent(&down);
  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.x = 500;
  move.motion.y = 400;
  SDL_PushEvent(&move);
  Pump();
  int x, y;
  GetCursorPos(&x, &y);
  EXPECT_EQ(x, 500);
  EXPECT_EQ(y, 400);
}

}  // namespace
