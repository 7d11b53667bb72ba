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

#include "tests/support/support.h"

namespace {

using qvtest::json;

bool Installed(const char* tool) {
  std::string out;
  return qvtest::RunCommand(std::string("command -v ") + tool, &out) == 0;
}

// Starts a program with extra environment variables, output into logPath.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::pair<std::string, std::string>>& env,
            const std::string& logPath, int keepFd = -1) {
  pid_t pid = fork();
  if (pid != 0) return pid;
  for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
  int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  dup2(log, 1);
  dup2(log, 2);
  for (int fd = 3; fd < 256; ++fd)
    if (fd != keepFd) close(fd);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  execvp(args[0], args.data());
  _exit(127);
}

void Stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

// An X server of its own on a free display number.
class Xvfb {
 public:
  explicit Xvfb(const std::string& log) {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x768x24", "-nolisten", "tcp"},
                 {}, log, fds[1]);
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (!number.empty()) display_ = ":" + number;
  }
  ~Xvfb() { Stop(pid_); }
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

std::vector<json> ReadTrace(const std::string& path) {
  std::vector<json> events;
  std::string text = qvtest::ReadFile(path);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) break;  // a line still being written
    json e = json::parse(text.substr(start, end - start), nullptr, false);
    if (!e.is_discarded()) events.push_back(e);
    start = end + 1;
  }
  return events;
}

bool WaitFor(const std::function<bool()>& done, int seconds = 30) {
  for (int i = 0; i < seconds * 20; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

class WindowUnderXvfb : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "import", "compare"})
      if (!Installed(tool)) GTEST_SKIP() << tool << " is not installed (tools/deps.sh installs it)";
    std::string out;
    ASSERT_EQ(qvtest::RunCommand(std::string(QV_SOURCE_DIR) + "/tools/build-demo.sh " + QV_BIN_DIR + " " +
                                     (dir_ / "game"),
                                 &out),
              0)
        << out;
  }

  void TearDown() override { Stop(qv_); }

  std::string X(const std::string& display, const std::string& command) {
    std::string out;
    qvtest::RunCommand("DISPLAY=" + display + " " + command, &out);
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
  }

  // The number of pixels that differ between two pictures.
  long Differing(const std::string& a, const std::string& b) {
    std::string out;
    qvtest::RunCommand("compare -metric AE " + a + " " + b + " null: 2>&1", &out);
    return out.empty() ? -1 : std::atol(out.c_str());
  }

  const json* Find(const std::function<bool(const json&)>& match) {
    trace_ = ReadTrace(dir_ / "trace.jsonl");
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

  Xvfb x(dir_ / "xvfb.log");
  ASSERT_FALSE(x.display().empty()) << qvtest::ReadFile(dir_ / "xvfb.log");
  qvtest::MakeFolders(dir_ / "c");
  qv_ = Spawn({std::string(QV_BIN_DIR) + "/qv", "--game", game, "--no-startup-wait", "--trace", dir_ / "trace.jsonl",
               "--registry", dir_ / "registry.json", "--drive", "C=" + (dir_ / "c")},
              {{"DISPLAY", x.display()}, {"SDL_AUDIODRIVER", "dummy"}, {"XDG_RUNTIME_DIR", dir_.path}},
              dir_ / "qv.log");

  auto messageWait = [](const json& e) { return e.value("ev", "") == "wait" && e.value("kind", "") == "message"; };
  ASSERT_TRUE(WaitFor([&] { return Find(messageWait) != nullptr; })) << qvtest::ReadFile(dir_ / "qv.log");
  int first = Find(messageWait)->value("message", -1);
  std::string window = X(x.display(), "xdotool search --sync --name Quorvane | head -1");
  ASSERT_FALSE(window.empty());
  EXPECT_NE(X(x.display(), "xdotool getwindowgeometry " + window).find("Geometry: 800x600"), std::string::npos)
      << "a 1x window";

  // the window catches up with the engine within a few passes of the main loop
  long differing = -1;
  WaitFor(
      [&] {
        X(x.display(), "import -window " + window + " png:" + (dir_ / "window.png"));
        differing = Differing(dir_ / "first.png", dir_ / "window.png");
        return differing == 0;
      },
      10);
  EXPECT_EQ(differing, 0) << "the window shows what the headless runner photographs at the first message";

  X(x.display(), "xdotool mousemove --window " + window + " 400 560 click 1");
  ASSERT_TRUE(WaitFor([&] {
    return Find([&](const json& e) { return messageWait(e) && e.value("message", -1) != first; }) != nullptr;
  })) << "the click moved the story on";

  auto dialogOpen = [](const json& e) { return e.value("ev", "") == "dialog" && e.contains("text"); };
  X(x.display(), "xdotool key --window " + window + " Escape");
  ASSERT_TRUE(WaitFor([&] { return Find(dialogOpen) != nullptr; }));
  EXPECT_EQ(Find(dialogOpen)->value("id", 0), 101);
  X(x.display(), "import -window " + window + " png:" + (dir_ / "asking.png"));
  X(x.display(), "xdotool key --window " + window + " Return");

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
