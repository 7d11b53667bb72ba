// The demo game in a real window under Xvfb: the window shows exactly what
// the headless runner photographs at the same moment, and real X input (a
// click and keys, sent with xdotool) has its effect in the trace, up to the
// quit confirmation closing the game.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/codepage.h"
#include "platform/dialog_render.h"
#include "platform/dialogs.h"
#include "platform/font.h"
#include "tests/support/support.h"
#include "tests/support/xvfb.h"

namespace {

using qvtest::json;
using qvtest::Spawn;
using qvtest::Stop;
using qvtest::WaitFor;
using qvtest::Xvfb;

class WindowUnderXvfb : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "import", "compare"})
      if (!qvtest::Installed(tool)) GTEST_SKIP() << tool << " is not installed (tools/deps.sh installs it)";
    std::string out;
    ASSERT_EQ(qvtest::RunCommand(std::string(QV_SOURCE_DIR) + "/tools/build-demo.sh " + QV_BIN_DIR + " " +
                                     (dir_ / "game"),
                                 &out),
              0)
        << out;
  }

  void TearDown() override { Stop(qv_); }

  // The number of pixels that differ between two pictures.
  long Differing(const std::string& a, const std::string& b) {
    std::string out;
    qvtest::RunCommand("compare -metric AE " + a + " " + b + " null: 2>&1", &out);
    return out.empty() ? -1 : std::atol(out.c_str());
  }

  // The demo game in a window on display, its trace in trace.jsonl.
  void StartGame(const std::string& display) {
    qvtest::MakeFolders(dir_ / "c");
    qv_ = Spawn({std::string(QV_BIN_DIR) + "/qv", "--game", dir_ / "game", "--no-startup-wait", "--trace",
                 dir_ / "trace.jsonl", "--registry", dir_ / "registry.json", "--drive", "C=" + (dir_ / "c")},
                {{"DISPLAY", display}, {"SDL_AUDIODRIVER", "dummy"}, {"XDG_RUNTIME_DIR", dir_.path}},
                dir_ / "qv.log");
  }

  const json* Find(const std::function<bool(const json&)>& match) {
    trace_ = qvtest::ReadTrace(dir_ / "trace.jsonl");
    for (const json& e : trace_)
      if (match(e)) return &e;
    return nullptr;
  }

  qvtest::TempDir dir_;
  pid_t qv_ = -1;
  std::vector<json> trace_;
};

TEST_F(WindowUnderXvfb, ShowsTheHeadlessPictureAndTakesRealInput) {
  std::string game = dir_ / "game";
  qvtest::RunResult headless = qvtest::RunQv({"--game", game, "--shots", dir_.path}, "idle 5000\nshot first\n");
  ASSERT_FALSE(qvtest::ReadFile(dir_ / "first.png").empty()) << headless.stderrText;
  std::filesystem::remove(game + "/QVSave.dat");

  Xvfb x(dir_.path);
  ASSERT_FALSE(x.display().empty()) << qvtest::ReadFile(dir_ / "xvfb.log");
  StartGame(x.display());

  auto messageWait = [](const json& e) { return e.value("ev", "") == "wait" && e.value("kind", "") == "message"; };
  ASSERT_TRUE(WaitFor([&] { return Find(messageWait) != nullptr; })) << qvtest::ReadFile(dir_ / "qv.log");
  int first = Find(messageWait)->value("message", -1);
  // the demo's profile names its window
  std::string window = qvtest::DemoWindow(x);
  ASSERT_FALSE(window.empty());
  EXPECT_EQ(x.Run("xdotool getwindowname " + window), "qv デモゲーム");
  EXPECT_NE(x.Run("xdotool getwindowgeometry " + window).find("Geometry: 800x600"), std::string::npos)
      << "a 1x window";

  // the window catches up with the engine within a few passes of the main loop
  long differing = -1;
  WaitFor(
      [&] {
        x.Run("import -window " + window + " png:" + (dir_ / "window.png"));
        differing = Differing(dir_ / "first.png", dir_ / "window.png");
        return differing == 0;
      });
  EXPECT_EQ(differing, 0) << "the window shows what the headless runner photographs at the first message";

  x.Run("xdotool mousemove --window " + window + " 400 560 click 1");
  ASSERT_TRUE(WaitFor([&] {
    return Find([&](const json& e) { return messageWait(e) && e.value("message", -1) != first; }) != nullptr;
  })) << "the click moved the story on";

  auto dialogOpen = [](const json& e) { return e.value("ev", "") == "dialog" && e.contains("controls"); };
  x.Run("xdotool key --window " + window + " Escape");
  ASSERT_TRUE(WaitFor([&] { return Find(dialogOpen) != nullptr; }));
  EXPECT_EQ(Find(dialogOpen)->value("id", 0), 101);
  x.Run("import -window " + window + " png:" + (dir_ / "asking.png"));
  x.Run("xdotool key --window " + window + " Return");

  int status = 0;
  ASSERT_TRUE(WaitFor([&] { return waitpid(qv_, &status, WNOHANG) == qv_; })) << "OK closes the game";
  qv_ = -1;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  const json* answer = Find([](const json& e) { return e.value("ev", "") == "dialog" && e.contains("answer"); });
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer->value("answer", 0), 1);
  const json* end = Find([](const json& e) { return e.value("ev", "") == "end"; });
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(end->value("reason", ""), "close");
  EXPECT_GT(Differing(dir_ / "window.png", dir_ / "asking.png"), 1000) << "the quit confirmation was in the window";
}

// The terminal the game ran in is closed while the quit confirmation waits
// for an answer: the window ends through the normal shutdown, and the exit
// write brings back the save file removed meanwhile.
TEST_F(WindowUnderXvfb, HangUpClosesTheWindowThroughTheShutdown) {
  std::string game = dir_ / "game";
  Xvfb x(dir_.path);
  ASSERT_FALSE(x.display().empty()) << qvtest::ReadFile(dir_ / "xvfb.log");
  StartGame(x.display());
  auto messageWait = [](const json& e) { return e.value("ev", "") == "wait" && e.value("kind", "") == "message"; };
  ASSERT_TRUE(WaitFor([&] { return Find(messageWait) != nullptr; })) << qvtest::ReadFile(dir_ / "qv.log");
  std::string window = qvtest::DemoWindow(x);
  ASSERT_FALSE(window.empty());
  x.Run("xdotool key --window " + window + " Escape");
  ASSERT_TRUE(WaitFor([&] { return Find([](const json& e) { return e.value("ev", "") == "dialog"; }) != nullptr; }));
  std::filesystem::remove(game + "/QVSave.dat");
  kill(qv_, SIGHUP);
  int status = 0;
  ASSERT_TRUE(WaitFor([&] { return waitpid(qv_, &status, WNOHANG) == qv_; })) << "SIGHUP ends the game";
  qv_ = -1;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  EXPECT_EQ(qvtest::ReadFile(game + "/QVSave.dat").size(), 1291961u) << qvtest::ReadFile(dir_ / "qv.log");
  const json* end = Find([](const json& e) { return e.value("ev", "") == "end"; });
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(end->value("reason", ""), "signal");
  const json* answer = Find([](const json& e) { return e.value("ev", "") == "dialog" && e.contains("answer"); });
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer->value("answer", 0), 2) << "the signal answers the confirmation Cancel";
}

}  // namespace

namespace {

TEST(WindowWithoutADisplay, FallsBackToTheHeadlessRunner) {
  qvtest::TempDir dir;
  std::string out;
  ASSERT_EQ(qvtest::RunCommand(std::string(QV_SOURCE_DIR) + "/tools/build-demo.sh " + QV_BIN_DIR + " " + (dir / "game"),
                               &out),
            0)
      << out;
  qvtest::MakeFolders(dir / "c");
  std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR=" + dir.path +
                        " timeout 60 " + QV_BIN_DIR + "/qv --no-startup-wait --game " + (dir / "game") +
                        " --trace " + (dir / "trace.jsonl") + " --registry " + (dir / "registry.json") +
                        " --drive C=" + (dir / "c");
  int status = qvtest::RunCommand(command, &out);
  EXPECT_EQ(status, 1) << out;
  EXPECT_NE(out.find("running headless"), std::string::npos) << out;
  EXPECT_NE(qvtest::ReadFile(dir / "trace.jsonl").find("\"ev\":\"end\""), std::string::npos)
      << "the run ended by itself instead of waiting in a window nobody sees";
}

}  // namespace

namespace {

// The 8-8-8 colour a 5-5-5 pixel is shown in.
uint32_t Shown(uint16_t p) {
  auto widen = [](uint32_t v) { return (v << 3) | (v >> 2); };
  return (widen((p >> 10) & 31) << 16) | (widen((p >> 5) & 31) << 8) | widen(p & 31);
}

// The error box opened before the game window exists is a window of its own
// that shows exactly what the engine's box painter draws with the dialog
// font: the Japanese text in real glyphs, not the desktop's box and its
// boxes of tofu.
TEST(ErrorBoxBeforeTheWindow, IsDrawnByTheEnginesPainterInAWindowOfItsOwn) {
  for (const char* tool : {"Xvfb", "xdotool", "import"})
    if (!qvtest::Installed(tool)) GTEST_SKIP() << tool << " is not installed (tools/deps.sh installs it)";
  qvtest::TempDir dir;
  qvtest::MakeFolders(dir / "c");  // a C: drive without the install information: not installed
  Xvfb x(dir.path);
  ASSERT_FALSE(x.display().empty()) << qvtest::ReadFile(dir / "xvfb.log");
  pid_t qv = Spawn({std::string(QV_BIN_DIR) + "/qv", "--no-startup-wait", "--registry", dir / "registry.json",
                    "--drive", "C=" + (dir / "c")},
                   {{"DISPLAY", x.display()}, {"SDL_AUDIODRIVER", "dummy"}, {"XDG_RUNTIME_DIR", dir.path}},
                   dir / "qv.log");
  std::string window;
  WaitFor([&] { return !(window = x.Run("xdotool search --onlyvisible --class qv | head -1")).empty(); });
  ASSERT_FALSE(window.empty()) << qvtest::ReadFile(dir / "qv.log");
  EXPECT_EQ(x.Run("xdotool getwindowname " + window), "エラー") << "the box's caption names its window";

  const std::string text = "ゲームがインストールされていません";
  platform::DialogPainter painter;
  platform::DialogBox box(platform::MessageBoxSpec(text, "エラー", platform::kMbOk), painter.measure());
  platform::DialogPicture expected;
  painter.Paint(box, &expected);
  qvtest::WindowGeometry g;
  ASSERT_TRUE(qvtest::GetWindowGeometry(x, window, &g));
  EXPECT_EQ(g.w, expected.at.w);
  EXPECT_EQ(g.h, expected.at.h);

  // the window is drawn once it is mapped; compare until it has been
  long differing = -1;
  WaitFor(
      [&] {
        x.Run("import -window " + window + " -depth 8 rgb:" + (dir / "box.rgb"));
        std::string shot = qvtest::ReadFile(dir / "box.rgb");
        if (shot.size() != expected.pixels.size() * 3) return false;
        differing = 0;
        for (int y = 0; y < expected.at.h; ++y)
          for (int x0 = 0; x0 < expected.at.w; ++x0) {
            size_t at = (static_cast<size_t>(y) * expected.at.w + x0) * 3;
            uint32_t rgb = (static_cast<uint8_t>(shot[at]) << 16) | (static_cast<uint8_t>(shot[at + 1]) << 8) |
                           static_cast<uint8_t>(shot[at + 2]);
            differing += rgb != Shown(expected.pixels[static_cast<size_t>(expected.at.h - 1 - y) * expected.at.w + x0]);
          }
        return differing == 0;
      });
  EXPECT_EQ(differing, 0) << "the box's window shows the painter's picture";

  // the painter's glyphs are the characters themselves: no two differ only in name
  uint32_t font = platform::FontCreate(platform::FontSpec{platform::Sjis("MS UI Gothic"), -12, 400, false});
  ASSERT_NE(font, 0u);
  std::vector<std::vector<uint8_t>> seen;
  for (const char* c : {"ゲ", "ー", "ム", "が", "イ", "ン", "ス", "ト", "エ", "ラ"}) {
    platform::GlyphCoverage glyph;
    ASSERT_TRUE(platform::FontGetGlyph(font, platform::Utf8ToSjis(c).c_str(), &glyph)) << c;
    for (const auto& other : seen) EXPECT_NE(glyph.coverage, other) << c << " is drawn as another character";
    seen.push_back(glyph.coverage);
  }
  platform::FontRelease(font);

  x.Run("xdotool key --window " + window + " Return");
  int status = 0;
  bool ended = WaitFor([&] { return waitpid(qv, &status, WNOHANG) == qv; });
  if (!ended) Stop(qv);
  EXPECT_TRUE(ended) << "Enter answers the box and the engine ends";
  EXPECT_NE(qvtest::ReadFile(dir / "qv.log").find("エラー: " + text), std::string::npos)
      << "the box is also a line on stderr";

  // a stop signal ends the engine while the box waits for an answer
  qv = Spawn({std::string(QV_BIN_DIR) + "/qv", "--no-startup-wait", "--registry", dir / "registry.json", "--drive",
              "C=" + (dir / "c")},
             {{"DISPLAY", x.display()}, {"SDL_AUDIODRIVER", "dummy"}, {"XDG_RUNTIME_DIR", dir.path}}, dir / "qv.log");
  ASSERT_TRUE(WaitFor([&] { return !x.Run("xdotool search --onlyvisible --class qv").empty(); }))
      << qvtest::ReadFile(dir / "qv.log");
  kill(qv, SIGTERM);
  ended = WaitFor([&] { return waitpid(qv, &status, WNOHANG) == qv; });
  if (!ended) Stop(qv);
  EXPECT_TRUE(ended) << "SIGTERM ends the engine while the box is open";
}

}  // namespace
