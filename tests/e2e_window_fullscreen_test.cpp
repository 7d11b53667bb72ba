// F4 in a real window under Xvfb, without a window manager and with one:
// full screen covers the display and shows the whole picture, and the way
// back puts the window where and as it was, however fast the presses come.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/support/support.h"
#include "tests/support/xvfb.h"

namespace {

using qvtest::json;
using qvtest::WaitFor;
using qvtest::WindowGeometry;
using qvtest::Xvfb;

// With integer scaling the 800x600 picture sits unscaled in the middle of the 1024x768 display.
constexpr int kPictureX = (1024 - 800) / 2, kPictureY = (768 - 600) / 2;

bool Same(const WindowGeometry& a, const WindowGeometry& b) {
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

std::string Describe(const WindowGeometry& g) {
  return std::to_string(g.w) + "x" + std::to_string(g.h) + "+" + std::to_string(g.x) + "+" + std::to_string(g.y);
}

class FullScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "xprop", "import", "compare"})
      if (!qvtest::Installed(tool)) GTEST_SKIP() << tool << " is not installed (tools/deps.sh installs it)";
    game_ = qvtest::BuildDemoWithFirstShot(dir_);
    ASSERT_FALSE(HasFailure()) << "the demo game and its first picture are needed";
  }

  void TearDown() override { qvtest::Stop(qv_); }

  // Starts the game on the display and waits for its first message, in a window.
  void Start(const Xvfb& x) {
    qvtest::MakeFolders(dir_ / "c");
    qv_ = qvtest::Spawn({std::string(QV_BIN_DIR) + "/qv", "--game", game_, "--no-startup-wait", "--trace",
                         dir_ / "trace.jsonl", "--registry", dir_ / "registry.json", "--drive", "C=" + (dir_ / "c"),
                         "--fullscreen-scaling", "integer"},
                        {{"DISPLAY", x.display()}, {"SDL_AUDIODRIVER", "dummy"}, {"XDG_RUNTIME_DIR", dir_.path}},
                        dir_ / "qv.log");
    ASSERT_TRUE(WaitFor([&] { return Count("wait") > 0; })) << qvtest::ReadFile(dir_ / "qv.log");
    window_ = qvtest::DemoWindow(x);
    ASSERT_FALSE(window_.empty());
  }

  int Count(const std::string& ev) {
    int n = 0;
    for (const json& e : qvtest::ReadTrace(dir_ / "trace.jsonl")) n += e.value("ev", "") == ev;
    return n;
  }

  int LastDisplayState() {
    int state = 0;
    for (const json& e : qvtest::ReadTrace(dir_ / "trace.jsonl"))
      if (e.value("ev", "") == "display") state = e.value("state", 0);
    return state;
  }

  WindowGeometry Geometry(const Xvfb& x) {
    WindowGeometry g;
    EXPECT_TRUE(qvtest::GetWindowGeometry(x, window_, &g));
    return g;
  }

  // Presses F4 and waits until the engine has handled that many display changes in all.
  void PressF4(const Xvfb& x, int changes) {
    x.Run("xdotool key --window " + window_ + " F4");
    EXPECT_TRUE(WaitFor([&] { return Count("display") >= changes; })) << "display change " << changes;
  }

  // The pixels that differ from the headless picture: the window's whole
  // content, or the middle of the display in full screen.
  long PictureDiffers(const Xvfb& x, bool fullScreen) {
    std::string shot = dir_ / "shot.png";
    if (fullScreen)
      x.Run("import -window root -crop 800x600+" + std::to_string(kPictureX) + "+" + std::to_string(kPictureY) +
            " +repage png:" + shot);
    else
      x.Run("import -window " + window_ + " png:" + shot);
    std::string out;
    qvtest::RunCommand("compare -metric AE " + (dir_ / "first.png") + " " + shot + " null: 2>&1", &out);
    return out.empty() ? -1 : std::atol(out.c_str());
  }

  // Waits until the picture is shown whole (the window catches up within a few passes of its loop).
  bool ShowsThePicture(const Xvfb& x, bool fullScreen) {
    return WaitFor([&] { return PictureDiffers(x, fullScreen) == 0; });
  }

  // A loaded machine may take its time over a window manager's moves: the
  // wait ends as soon as the geometry is there.
  bool WaitForGeometry(const Xvfb& x, const WindowGeometry& want) {
    return WaitFor([&] { return Same(Geometry(x), want); });
  }

  // The window manager may set the window's state a moment after its geometry.
  bool HasState(const Xvfb& x, const std::string& atom) {
    return WaitFor([&] { return qvtest::WindowState(x, window_).find(atom) != std::string::npos; });
  }

  qvtest::TempDir dir_;
  std::string game_, window_;
  pid_t qv_ = -1;
};

const WindowGeometry kWholeDisplay{0, 0, 1024, 768};

TEST_F(FullScreen, WithoutAWindowManagerTheWindowCoversTheDisplayAndComesBack) {
  Xvfb x(dir_.path);
  ASSERT_FALSE(x.display().empty()) << qvtest::ReadFile(dir_ / "xvfb.log");
  ASSERT_NO_FATAL_FAILURE(Start(x));
  WindowGeometry windowed = Geometry(x);
  EXPECT_EQ(windowed.w, 800);
  EXPECT_EQ(windowed.h, 600);
  ASSERT_TRUE(ShowsThePicture(x, false));

  PressF4(x, 1);
  EXPECT_EQ(LastDisplayState(), 1);
  EXPECT_TRUE(WaitForGeometry(x, kWholeDisplay)) << "nobody else makes the window cover the display: "
                                                 << Describe(Geometry(x));
  EXPECT_TRUE(ShowsThePicture(x, true)) << "the whole picture, in the middle of the display";

  PressF4(x, 2);
  EXPECT_EQ(LastDisplayState(), 2);
  EXPECT_TRUE(WaitForGeometry(x, windowed)) << Describe(Geometry(x));
  EXPECT_TRUE(ShowsThePicture(x, false)) << "the picture laid out for the window's own size";
}

TEST_F(FullScreen, WithAWindowManagerEveryToggleLandsAndTheWindowComesBackAsItWas) {
  if (!qvtest::Installed("openbox") || !qvtest::Installed("wmctrl"))
    GTEST_SKIP() << "openbox and wmctrl are not installed (tools/deps.sh installs them)";
  Xvfb x(dir_.path, "openbox");
  ASSERT_FALSE(x.display().empty()) << qvtest::ReadFile(dir_ / "xvfb.log");
  ASSERT_TRUE(x.managed()) << qvtest::ReadFile(dir_ / "wm.log");
  ASSERT_NO_FATAL_FAILURE(Start(x));
  WindowGeometry placed = Geometry(x);
  ASSERT_TRUE(ShowsThePicture(x, false));

  // there and back from where the window was first placed
  PressF4(x, 1);
  EXPECT_TRUE(WaitForGeometry(x, kWholeDisplay)) << Describe(Geometry(x));
  EXPECT_TRUE(HasState(x, "FULLSCREEN")) << qvtest::WindowState(x, window_);
  EXPECT_TRUE(ShowsThePicture(x, true));
  PressF4(x, 2);
  EXPECT_TRUE(WaitForGeometry(x, placed)) << Describe(Geometry(x)) << " instead of " << Describe(placed);

  // a maximised window comes back maximised
  x.Run("wmctrl -i -r " + window_ + " -b add,maximized_vert,maximized_horz");
  ASSERT_TRUE(HasState(x, "MAXIMIZED_HORZ"));
  WindowGeometry maximised;
  ASSERT_TRUE(WaitFor([&] { return Same(maximised = Geometry(x), Geometry(x)) && maximised.w == 1024; }))
      << "the window manager never settled the maximised window: " << Describe(maximised);
  PressF4(x, 3);
  EXPECT_TRUE(WaitForGeometry(x, kWholeDisplay)) << Describe(Geometry(x));
  PressF4(x, 4);
  EXPECT_TRUE(WaitForGeometry(x, maximised)) << Describe(Geometry(x)) << " instead of " << Describe(maximised);
  EXPECT_TRUE(HasState(x, "MAXIMIZED_VERT")) << "still maximised: " << qvtest::WindowState(x, window_);

  // a window the player moved; nine presses 150 ms apart end in full screen, the tenth back there
  x.Run("wmctrl -i -r " + window_ + " -b remove,maximized_vert,maximized_horz");
  ASSERT_TRUE(WaitFor([&] { return qvtest::WindowState(x, window_).empty(); }));
  x.Run("xdotool windowmove --sync " + window_ + " 40 50");
  WindowGeometry moved;
  WaitFor([&] { return Same(moved = Geometry(x), Geometry(x)) && moved.w == 800 && moved.x < 100; });
  ASSERT_EQ(moved.w, 800);
  for (int i = 0; i < 9; ++i) {
    x.Run("xdotool key --window " + window_ + " F4");
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
  }
  EXPECT_TRUE(WaitFor([&] { return Count("display") >= 13; })) << Count("display") << " display changes";
  EXPECT_EQ(LastDisplayState(), 1) << "an odd number of presses from a window ends in full screen";
  EXPECT_TRUE(WaitForGeometry(x, kWholeDisplay)) << Describe(Geometry(x));
  EXPECT_TRUE(HasState(x, "FULLSCREEN")) << qvtest::WindowState(x, window_);
  EXPECT_TRUE(ShowsThePicture(x, true));

  PressF4(x, 14);
  EXPECT_EQ(LastDisplayState(), 2) << "the next press is not ignored";
  EXPECT_TRUE(WaitForGeometry(x, moved)) << Describe(Geometry(x)) << " instead of " << Describe(moved);
  EXPECT_TRUE(WaitFor([&] { return qvtest::WindowState(x, window_).empty(); }))
      << "neither full screen nor maximised: " << qvtest::WindowState(x, window_);
  EXPECT_TRUE(ShowsThePicture(x, false));
}

}  // namespace
