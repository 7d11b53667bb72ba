// The player's window settings in a real window under Xvfb (no window
// manager, so every place is exact): the size each choice opens with, the
// place remembered at the end and taken again at the start, a place off the
// screen centred instead, and the profile's icon on the X window.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/save/player_settings_file.h"
#include "tests/support/support.h"
#include "tests/support/xvfb.h"

namespace {

using qvtest::WaitFor;
using qvtest::WindowGeometry;
using qvtest::Xvfb;

class WindowSettings : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    demo_ = new qvtest::TempDir();
    std::string out;
    ASSERT_EQ(qvtest::RunCommand(std::string(QV_SOURCE_DIR) + "/tools/build-demo.sh " + QV_BIN_DIR + " " +
                                     (*demo_ / "game"),
                                 &out),
              0)
        << out;
  }
  static void TearDownTestSuite() {
    delete demo_;
    demo_ = nullptr;
  }
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "xprop"})
      if (!qvtest::Installed(tool)) GTEST_SKIP() << tool << " is not installed (tools/deps.sh installs it)";
    qvtest::MakeFolders(dir_ / "c");
  }
  void TearDown() override { qvtest::Stop(qv_); }

  std::string SettingsPath() const { return dir_ / "config/qv/qv デモゲーム.toml"; }
  void WriteSettings(const std::string& text) {
    qvtest::MakeFolders(dir_ / "config/qv");
    qvtest::WriteFile(SettingsPath(), text);
  }
  // Starts the game on x and waits for its first message; the window's id.
  std::string Start(const Xvfb& x) {
    std::filesystem::remove(dir_ / "trace.jsonl");
    qv_ = qvtest::Spawn({std::string(QV_BIN_DIR) + "/qv", "--game", game_, "--no-startup-wait", "--trace",
                         dir_ / "trace.jsonl", "--registry", dir_ / "registry.json", "--drive", "C=" + (dir_ / "c")},
                        {{"DISPLAY", x.display()}, {"SDL_AUDIODRIVER", "dummy"}, {"XDG_RUNTIME_DIR", dir_.path},
                         {"XDG_CONFIG_HOME", dir_ / "config"}},
                        dir_ / "qv.log");
    bool waiting = WaitFor([&] {
      for (const qvtest::json& e : qvtest::ReadTrace(dir_ / "trace.jsonl"))
        if (e.value("ev", "") == "wait") return true;
      return false;
    });
    EXPECT_TRUE(waiting) << qvtest::ReadFile(dir_ / "qv.log");
    return qvtest::DemoWindow(x);
  }
  // A stop signal: the game ends through its normal shutdown.
  void End() {
    qvtest::Stop(qv_);
    qv_ = -1;
  }

  static qvtest::TempDir* demo_;
  qvtest::TempDir dir_;
  std::string game_ = *demo_ / "game";
  pid_t qv_ = -1;
};

qvtest::TempDir* WindowSettings::demo_ = nullptr;

TEST_F(WindowSettings, EachSizeChoiceOpensItsSize) {
  struct Case {
    const char* settings;
    const char* screen;
    WindowGeometry want;  // x, y: -1 to leave them unchecked
  };
  const Case kCases[] = {
      {"[window]\nsize = \"1\"\n", "1024x768", {112, 84, 800, 600}},
      {"[window]\nsize = \"2\"\n", "1920x1440", {160, 120, 1600, 1200}},
      {"[window]\nsize = \"integer\"\n", "2560x1600", {480, 200, 1600, 1200}},
      {"[window]\nsize = \"integer\"\n", "1024x768", {112, 84, 800, 600}},
      {"[window]\nsize = \"free\"\nx = 10\ny = 20\nwidth = 640\nheight = 400\n", "1024x768", {10, 20, 640, 400}},
      // a place that lies off the screen: centred, at its size
      {"[window]\nsize = \"1\"\nx = 5000\ny = 20\nwidth = 800\nheight = 600\n", "1024x768", {112, 84, 800, 600}},
  };
  for (const Case& c : kCases) {
    Xvfb x(dir_.path, "", c.screen);
    ASSERT_FALSE(x.display().empty()) << qvtest::ReadFile(dir_ / "xvfb.log");
    WriteSettings(c.settings);
    std::string window = Start(x);
    ASSERT_FALSE(window.empty()) << c.settings;
    WindowGeometry g;
    ASSERT_TRUE(qvtest::GetWindowGeometry(x, window, &g));
    EXPECT_EQ(g.w, c.want.w) << c.settings << " on " << c.screen;
    EXPECT_EQ(g.h, c.want.h) << c.settings << " on " << c.screen;
    EXPECT_EQ(g.x, c.want.x) << c.settings << " on " << c.screen;
    EXPECT_EQ(g.y, c.want.y) << c.settings << " on " << c.screen;
    End();
  }
}

TEST_F(WindowSettings, ThePlaceIsRememberedAtTheEndAndTakenAgain) {
  Xvfb x(dir_.path);
  ASSERT_FALSE(x.display().empty()) << qvtest::ReadFile(dir_ / "xvfb.log");
  std::string window = Start(x);
  ASSERT_FALSE(window.empty());
  x.Run("xdotool windowmove --sync " + window + " 150 90");
  End();
  qv::PlayerSettings s;
  std::string why;
  ASSERT_TRUE(qv::ParsePlayerSettings(qvtest::ReadFile(SettingsPath()), &s, &why)) << why;
  ASSERT_TRUE(s.place.known);
  EXPECT_EQ(s.place.x, 150);
  EXPECT_EQ(s.place.y, 90);
  EXPECT_EQ(s.place.w, 800);
  EXPECT_EQ(s.place.h, 600);

  window = Start(x);
  ASSERT_FALSE(window.empty());
  WindowGeometry g;
  ASSERT_TRUE(qvtest::GetWindowGeometry(x, window, &g));
  EXPECT_EQ(g.x, 150);
  EXPECT_EQ(g.y, 90);
}

TEST_F(WindowSettings, TheWindowHasTheProfilesIcon) {
  Xvfb x(dir_.path);
  ASSERT_FALSE(x.display().empty()) << qvtest::ReadFile(dir_ / "xvfb.log");
  std::string window = Start(x);
  ASSERT_FALSE(window.empty());
  // the width, the height, the top-left pixel (a transparent corner) and one inside the panel
  std::string icon = x.Run("xprop -id " + window + " -f _NET_WM_ICON 32c '=$0,$1,$2,$3552' _NET_WM_ICON");
  EXPECT_EQ(icon, "_NET_WM_ICON(CARDINAL)=64,64,0," + std::to_string(0xFF102848u)) << icon;
}

// The config window's OK resizes the open window at once, and the game's end writes the choice.
TEST_F(WindowSettings, OkOnTheThirdPageResizesTheOpenWindow) {
  Xvfb x(dir_.path, "", "1920x1440");
  ASSERT_FALSE(x.display().empty()) << qvtest::ReadFile(dir_ / "xvfb.log");
  std::string window = Start(x);
  ASSERT_FALSE(window.empty());
  // an empty object until the first dialog is traced: the waits below may look before the engine has opened it
  auto lastDialog = [&] {
    qvtest::json last = qvtest::json::object();
    for (const qvtest::json& e : qvtest::ReadTrace(dir_ / "trace.jsonl"))
      if (e.value("ev", "") == "dialog" && e.contains("controls")) last = e;
    return last;
  };
  x.Run("xdotool key --window " + window + " e");
  ASSERT_TRUE(WaitFor([&] { return lastDialog().value("id", 0) == 106; })) << qvtest::ReadFile(dir_ / "qv.log");
  // the focus starts on the tab control: two pages on, then past OK, Cancel and the four sliders to the size
  x.Run("xdotool key --window " + window + " --delay 120 Right Right");
  ASSERT_TRUE(WaitFor([&] { return lastDialog().value("id", 0) == 130; }));
  auto control = [&](int id) {
    qvtest::json shown = lastDialog();
    for (const qvtest::json& c : shown["controls"])
      if (c.value("id", 0) == id) return c;
    return qvtest::json::object();
  };
  x.Run("xdotool key --window " + window + " --delay 120 Tab Tab Tab Tab Tab Tab Tab");
  ASSERT_TRUE(WaitFor([&] { return control(1211).value("focus", false); })) << lastDialog().dump();
  x.Run("xdotool key --window " + window + " Right");
  ASSERT_TRUE(WaitFor([&] { return control(1212).value("checked", false); })) << lastDialog().dump();
  x.Run("xdotool key --window " + window + " Return");
  WindowGeometry g;
  EXPECT_TRUE(WaitFor([&] { return qvtest::GetWindowGeometry(x, window, &g) && g.w == 1600 && g.h == 1200; }))
      << g.w << "x" << g.h << "\n" << qvtest::ReadFile(dir_ / "qv.log");
  End();
  qv::PlayerSettings s;
  std::string why;
  ASSERT_TRUE(qv::ParsePlayerSettings(qvtest::ReadFile(SettingsPath()), &s, &why)) << why;
  EXPECT_EQ(s.windowSize, platform::WindowScale::k2x);
  EXPECT_EQ(s.place.w, 1600);
}

}  // namespace
