// The player's keys in a real window under Xvfb: Alt+Enter is F4 (and never
// a click), and F12 writes the picture while the window shows a notice over
// it for a moment, which the written picture never holds; A shows the auto
// mark in the window only.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/support.h"
#include "tests/support/xvfb.h"

namespace {

using qvtest::json;
using qvtest::WaitFor;
using qvtest::Xvfb;

class PlayerKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "xprop", "import", "compare"})
      if (!qvtest::Installed(tool)) GTEST_SKIP() << tool << " is not installed (tools/deps.sh installs it)";
    game_ = qvtest::BuildDemoWithFirstShot(dir_);
    ASSERT_FALSE(HasFailure()) << "the demo game and its first picture are needed";
    qvtest::MakeFolders(dir_ / "c");
    qvtest::MakeFolders(dir_ / "pictures");
  }
  void TearDown() override { qvtest::Stop(qv_); }

  void Start(const Xvfb& x) {
    qv_ = qvtest::Spawn({std::string(QV_BIN_DIR) + "/qv", "--game", game_, "--no-startup-wait", "--trace",
                         dir_ / "trace.jsonl", "--registry", dir_ / "registry.json", "--drive", "C=" + (dir_ / "c")},
                        {{"DISPLAY", x.display()},
                         {"SDL_AUDIODRIVER", "dummy"},
                         {"XDG_RUNTIME_DIR", dir_.path},
                         {"XDG_PICTURES_DIR", dir_ / "pictures"}},
                        dir_ / "qv.log");
    ASSERT_TRUE(WaitFor([&] { return Count("wait") > 0; })) << qvtest::ReadFile(dir_ / "qv.log");
    window_ = qvtest::DemoWindow(x);
    ASSERT_FALSE(window_.empty());
  }
  std::vector<json> Trace(const std::string& ev) {
    std::vector<json> out;
    for (const json& e : qvtest::ReadTrace(dir_ / "trace.jsonl"))
      if (e.value("ev", "") == ev) out.push_back(e);
    return out;
  }
  int Count(const std::string& ev) { return static_cast<int>(Trace(ev).size()); }
  // Pixels of a picture that differ from the headless one ("" : the window's content now).
  long DiffersFromFirst(const Xvfb& x, std::string picture = "") {
    if (picture.empty()) {
      picture = dir_ / "window.png";
      x.Run("import -window " + window_ + " png:" + picture);
    }
    std::string out;
    qvtest::RunCommand("compare -metric AE " + (dir_ / "first.png") + " '" + picture + "' null: 2>&1", &out);
    return out.empty() ? -1 : std::atol(out.c_str());
  }

  // Pixels of the picture's top right corner (where the auto mark goes) that
  // differ from the headless picture's ("": the window's content now).
  long CornerDiffersFromFirst(const Xvfb& x, std::string picture = "") {
    if (picture.empty()) {
      picture = dir_ / "window.png";
      x.Run("import -window " + window_ + " png:" + picture);
    }
    std::string out;
    qvtest::RunCommand("convert '" + picture + "' -crop 160x48+640+0 +repage " + (dir_ / "corner.png") +
                           " && convert " + (dir_ / "first.png") + " -crop 160x48+640+0 +repage " +
                           (dir_ / "first-corner.png") + " && compare -metric AE " + (dir_ / "first-corner.png") +
                           " " + (dir_ / "corner.png") + " null: 2>&1",
                       &out);
    return out.empty() ? -1 : std::atol(out.c_str());
  }

  qvtest::TempDir dir_;
  std::string game_, window_;
  pid_t qv_ = -1;
};

TEST_F(PlayerKeys, AltEnterTogglesFullScreenWithoutClicking) {
  Xvfb x(dir_.path);
  ASSERT_FALSE(x.display().empty()) << qvtest::ReadFile(dir_ / "xvfb.log");
  ASSERT_NO_FATAL_FAILURE(Start(x));
  int texts = Count("text");
  x.Run("xdotool key --window " + window_ + " alt+Return");
  ASSERT_TRUE(WaitFor([&] { return Count("display") >= 1; })) << qvtest::ReadFile(dir_ / "qv.log");
  EXPECT_EQ(Trace("display").back().value("state", 0), 1);
  x.Run("xdotool key --window " + window_ + " alt+KP_Enter");
  ASSERT_TRUE(WaitFor([&] { return Count("display") >= 2; }));
  EXPECT_EQ(Trace("display").back().value("state", 0), 2);
  EXPECT_EQ(Count("text"), texts) << "the Enter never reached the game as a click";
}

TEST_F(PlayerKeys, F12WritesThePictureAndTheNoticeStaysInTheWindow) {
  Xvfb x(dir_.path);
  ASSERT_FALSE(x.display().empty()) << qvtest::ReadFile(dir_ / "xvfb.log");
  ASSERT_NO_FATAL_FAILURE(Start(x));
  ASSERT_TRUE(WaitFor([&] { return DiffersFromFirst(x) == 0; })) << "the window shows the picture";
  x.Run("xdotool key --window " + window_ + " F12");
  // the notice lasts a few seconds of the real clock: the window is looked at
  // first, the written picture afterwards
  EXPECT_TRUE(WaitFor([&] { return DiffersFromFirst(x) > 0; })) << "the notice shows in the window";
  ASSERT_TRUE(WaitFor([&] { return Count("screenshot") >= 1; })) << qvtest::ReadFile(dir_ / "qv.log");
  std::string path = Trace("screenshot")[0].value("path", "");
  ASSERT_EQ(path.rfind(dir_ / "pictures/qv/", 0), 0u) << path;
  EXPECT_EQ(DiffersFromFirst(x, path), 0) << "the written picture holds no notice";
  EXPECT_TRUE(WaitFor([&] { return DiffersFromFirst(x) == 0; })) << "and goes after a moment";
}

// A turns auto mode on: the window shows the mark "AUTO" at the picture's
// top right, F12's picture never holds it, and A again takes it away.
TEST_F(PlayerKeys, TheAutoMarkShowsInTheWindowOnly) {
  Xvfb x(dir_.path);
  ASSERT_FALSE(x.display().empty()) << qvtest::ReadFile(dir_ / "xvfb.log");
  ASSERT_NO_FATAL_FAILURE(Start(x));
  ASSERT_TRUE(WaitFor([&] { return DiffersFromFirst(x) == 0; })) << "the window shows the picture";
  x.Run("xdotool key --window " + window_ + " a");
  ASSERT_TRUE(WaitFor([&] { return Count("auto") >= 1; })) << qvtest::ReadFile(dir_ / "qv.log");
  EXPECT_EQ(Trace("auto")[0].value("on", -1), 1);
  EXPECT_TRUE(WaitFor([&] { return CornerDiffersFromFirst(x) > 0; })) << "the mark shows";
  x.Run("xdotool key --window " + window_ + " F12");
  ASSERT_TRUE(WaitFor([&] { return Count("screenshot") >= 1; }));
  std::string shot = Trace("screenshot")[0].value("path", "");
  EXPECT_TRUE(WaitFor([&] { return CornerDiffersFromFirst(x, shot) == 0; })) << "no mark in the picture";
  ASSERT_TRUE(WaitFor([&] { return Count("auto") >= 2; })) << "F12 is a key: it stopped auto mode";
  EXPECT_EQ(Trace("auto")[1].value("why", ""), "key");
  EXPECT_TRUE(WaitFor([&] { return CornerDiffersFromFirst(x) == 0; })) << "the mark goes";
}

}  // namespace
