// Command 99's uninstaller in a real window under Xvfb with a window manager:
// the game window is iconified while the uninstaller runs (it waits on its
// terminal question, so the test looks while it surely runs) and shown
// again once it has ended.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>
#include <string>

#include "tests/support/game.h"
#include "tests/support/support.h"
#include "tests/support/xvfb.h"

namespace {

using qvtest::json;
using qvtest::WaitFor;
using qvtest::Xvfb;

// A pseudo-terminal whose far end becomes the engine's standard input, which
// the uninstaller it starts inherits and asks its questions on.
struct Terminal {
  int master = -1, slave = -1;
  Terminal() {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
    slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  }
  ~Terminal() {
    if (slave >= 0) close(slave);
    if (master >= 0) close(master);
  }
  void Answer(const std::string& line) const { EXPECT_EQ(write(master, line.data(), line.size()), ssize_t(line.size())); }
};

class UninstallWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "xprop", "xwininfo", "openbox"})
      if (!qvtest::Installed(tool)) GTEST_SKIP() << tool << " is not installed (tools/deps.sh installs it)";
    qvtest::MakeFolders(dir_ / "c");
    game_.loose["QVUninst.exe"] = "the uninstaller's stand-in\n";
    // the install's folders and entries give the uninstaller something to remove, so it asks first
    game_.AddScenario("QV.dat",
                      "51(@C1,C:\\Games\\)\n95(@C1,Vessa)\n95(@C1,Vessa\\QV)\n97(10,@C1)\n"
                      "99(1)\n53(@I8,1)\n&1\"戻りました\"\n%\n");
    game_.Build();
  }
  void TearDown() override { qvtest::Stop(qv_); }

  // Starts the game on the display with the terminal as its standard input.
  void Start(const Xvfb& x, const Terminal& t) {
    const int saved = dup(0);
    ASSERT_EQ(dup2(t.slave, 0), 0);
    qv_ = qvtest::Spawn({std::string(QV_BIN_DIR) + "/qv", "--game", game_.dir.path, "--no-startup-wait", "--trace",
                         dir_ / "trace.jsonl", "--registry", dir_ / "registry.json", "--drive", "C=" + (dir_ / "c")},
                        {{"DISPLAY", x.display()},
                         {"SDL_AUDIODRIVER", "dummy"},
                         {"XDG_RUNTIME_DIR", dir_.path},
                         {"HOME", dir_.path},
                         {"XDG_DATA_HOME", dir_ / "share"}},
                        dir_ / "qv.log");
    dup2(saved, 0);
    close(saved);
  }

  std::vector<json> Events(const std::string& ev) {
    std::vector<json> out;
    for (const json& e : qvtest::ReadTrace(dir_ / "trace.jsonl"))
      if (e.value("ev", "") == ev) out.push_back(e);
    return out;
  }

  // The engine's visible window: the first line of xdotool's answer that is a
  // window id (it may also say why a property could not be read).
  std::string GameWindow(const Xvfb& x) {
    std::istringstream lines(x.Run("xdotool search --onlyvisible --pid " + std::to_string(qv_)));
    for (std::string line; std::getline(lines, line);)
      if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos) return line;
    return "";
  }

  // The window's map state as X has it: IsViewable, IsUnMapped.
  std::string MapState(const Xvfb& x) {
    std::string info = x.Run("xwininfo -id " + window_);
    size_t at = info.find("Map State: ");
    return at == std::string::npos ? "" : info.substr(at + 11, info.find('\n', at) - at - 11);
  }
  bool Iconic(const Xvfb& x) { return x.Run("xprop -id " + window_ + " WM_STATE").find("Iconic") != std::string::npos; }
  bool Hidden(const Xvfb& x) { return qvtest::WindowState(x, window_).find("HIDDEN") != std::string::npos; }

  // Presses Return in the game window until the uninstaller has started: it
  // answers command 97's question about the desktop's launcher, then the box
  // that shows what command 99 starts.
  bool AnswerBoxesUntilStarted(const Xvfb& x) {
    for (int i = 0; i < 100 && Events("start").empty(); ++i) {
      x.Run("xdotool key --window " + window_ + " Return");
      WaitFor([&] { return !Events("start").empty(); }, 1);
    }
    return !Events("start").empty();
  }

  std::string UninstallerSaid() { return qvtest::ReadFile(dir_ / "qv.log"); }

  qvtest::TempDir dir_;
  qvtest::TestGame game_;
  std::string window_;
  pid_t qv_ = -1;
};

TEST_F(UninstallWindow, TheWindowIsIconifiedWhileTheUninstallerRunsAndShownAgainAfter) {
  Xvfb x(dir_.path, "openbox");
  ASSERT_FALSE(x.display().empty()) << qvtest::ReadFile(dir_ / "xvfb.log");
  ASSERT_TRUE(x.managed()) << qvtest::ReadFile(dir_ / "wm.log");
  Terminal terminal;
  ASSERT_GE(terminal.slave, 0) << "no pseudo-terminal: " << std::strerror(errno);
  Start(x, terminal);
  ASSERT_TRUE(WaitFor([&] { return !(window_ = GameWindow(x)).empty(); })) << qvtest::ReadFile(dir_ / "qv.log");
  EXPECT_EQ(MapState(x), "IsViewable");

  ASSERT_TRUE(AnswerBoxesUntilStarted(x)) << qvtest::ReadFile(dir_ / "qv.log");
  EXPECT_EQ(Events("start")[0].value("started", 0), 1);

  // the uninstaller asks on the terminal: it runs, and the window is iconified
  ASSERT_TRUE(WaitFor([&] { return UninstallerSaid().find("Remove Quorvane") != std::string::npos; }))
      << UninstallerSaid();
  ASSERT_EQ(Events("window").size(), 1u);
  EXPECT_EQ(Events("window")[0].value("minimized", -1), 1);
  EXPECT_TRUE(WaitFor([&] { return Iconic(x) && Hidden(x) && MapState(x) == "IsUnMapped"; }))
      << "WM_STATE: " << x.Run("xprop -id " + window_ + " WM_STATE") << " _NET_WM_STATE: "
      << qvtest::WindowState(x, window_) << " map state: " << MapState(x);
  EXPECT_TRUE(Events("window").size() == 1u) << "still minimised while the uninstaller waits for its answer";

  terminal.Answer("y\n");
  terminal.Answer("n\n");
  ASSERT_TRUE(WaitFor([&] { return Events("window").size() >= 2; })) << UninstallerSaid();
  EXPECT_EQ(Events("window")[1].value("minimized", -1), 0);
  EXPECT_NE(UninstallerSaid().find("removed"), std::string::npos) << "the uninstaller ended its work first";
  EXPECT_TRUE(WaitFor([&] { return !Iconic(x) && !Hidden(x) && MapState(x) == "IsViewable"; }))
      << "WM_STATE: " << x.Run("xprop -id " + window_ + " WM_STATE") << " _NET_WM_STATE: "
      << qvtest::WindowState(x, window_) << " map state: " << MapState(x);
  ASSERT_TRUE(WaitFor([&] { return !Events("wait").empty(); })) << "the script goes on to its message";
}

}  // namespace
