#include "tests/support/xvfb.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "tests/support/support.h"

namespace qvtest {

pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::pair<std::string, std::string>>& env,
            const std::string& logPath, int keepFd) {
  pid_t pid = fork();
  if (pid != 0) return pid;
  // the player's settings stay beside the log, in the test's own folder, unless the test names a place
  std::string config = (std::filesystem::absolute(logPath).parent_path() / "config").string();
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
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

bool Installed(const char* tool) {
  std::string out;
  return RunCommand(std::string("command -v ") + tool, &out) == 0;
}

std::vector<nlohmann::json> ReadTrace(const std::string& path) {
  std::vector<nlohmann::json> events;
  std::string text = ReadFile(path);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) break;  // a line still being written
    nlohmann::json e = nlohmann::json::parse(text.substr(start, end - start), nullptr, false);
    if (!e.is_discarded()) events.push_back(e);
    start = end + 1;
  }
  return events;
}

Xvfb::Xvfb(const std::string& logFolder, const std::string& windowManager, const std::string& screen) {
  int fds[2];
  if (pipe(fds) != 0) return;
  server_ = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen + "x24", "-nolisten", "tcp"},
                  {}, logFolder + "/xvfb.log", fds[1]);
  close(fds[1]);
  std::string number;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (number.empty()) return;
  display_ = ":" + number;
  if (windowManager.empty()) return;
  wm_ = Spawn({windowManager}, {{"DISPLAY", display_}, {"XDG_CACHE_HOME", logFolder + "/cache"}}, logFolder + "/wm.log");
  // An EWMH window manager announces itself on the root window early in its
  // start, and a window mapped before that start is over may never be
  // managed: the manager is ready once it takes a probe window of its own.
  bool ready = WaitFor([&] {
    if (Run("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") == std::string::npos) return false;
    pid_t probe = Spawn({"xmessage", "-title", "wm-probe", "probe"}, {{"DISPLAY", display_}}, logFolder + "/probe.log");
    bool managed = WaitFor([&] { return Run("xprop -name wm-probe WM_STATE").find("Normal") != std::string::npos; }, 10);
    Stop(probe);
    return managed;
  });
  if (!ready) {
    Stop(wm_);
    wm_ = -1;
  }
}

Xvfb::~Xvfb() {
  Stop(wm_);
  Stop(server_);
}

std::string Xvfb::Run(const std::string& command) const {
  std::string out;
  RunCommand("DISPLAY=" + display_ + " LC_ALL=C.UTF-8 " + command, &out);
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

bool GetWindowGeometry(const Xvfb& x, const std::string& window, WindowGeometry* out) {
  std::string text = x.Run("xdotool getwindowgeometry --shell " + window);
  auto field = [&](const char* name, int* value) {
    size_t at = text.find(std::string(name) + "=");
    if (at == std::string::npos) return false;
    *value = std::atoi(text.c_str() + at + std::strlen(name) + 1);
    return true;
  };
  return field("X", &out->x) && field("Y", &out->y) && field("WIDTH", &out->w) && field("HEIGHT", &out->h);
}

std::string DemoWindow(const Xvfb& x) {
  return x.Run("timeout " + std::to_string(kWaitCeilingSeconds) + " xdotool search --sync --name '^qv ' | head -1");
}

std::string WindowState(const Xvfb& x, const std::string& window) {
  std::string text = x.Run("xprop -id " + window + " _NET_WM_STATE");
  size_t at = text.find(" = ");
  return at == std::string::npos ? "" : text.substr(at + 3);
}

std::string BuildDemoWithFirstShot(const TempDir& dir) {
  std::string out;
  const std::string game = dir / "game";
  EXPECT_EQ(RunCommand(std::string(QV_SOURCE_DIR) + "/tools/build-demo.sh " + QV_BIN_DIR + " " + game, &out), 0)
      << out;
  RunResult headless = RunQv({"--game", game, "--shots", dir.path}, "idle 5000\nshot first\n");
  EXPECT_FALSE(ReadFile(dir / "first.png").empty()) << headless.stderrText;
  std::filesystem::remove(game + "/QVSave.dat");
  return game;
}

}  // namespace qvtest
