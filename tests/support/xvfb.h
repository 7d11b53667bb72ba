// Real windows in tests: an X server of the test's own (Xvfb), optionally a
// window manager on it, programs started on it, and X commands run against it.
#pragma once
#include <sys/types.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/support.h"

namespace qvtest {

// Starts a program with extra environment variables, its output into logPath.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::pair<std::string, std::string>>& env,
            const std::string& logPath, int keepFd = -1);
// Asks a started program to end and waits for it.
void Stop(pid_t pid);
// Whether a command is on the PATH.
bool Installed(const char* tool);
// The complete lines of a JSON-lines trace written by a running program.
std::vector<nlohmann::json> ReadTrace(const std::string& path);

// An X server on a free display number, 1024x768 unless the screen says
// another WxH, with a window manager when one is named (it is running and
// managing new windows once the constructor returns; xmessage probes it).
class Xvfb {
 public:
  explicit Xvfb(const std::string& logFolder, const std::string& windowManager = "",
                const std::string& screen = "1024x768");
  ~Xvfb();
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;
  const std::string& display() const { return display_; }
  bool managed() const { return wm_ > 0; }
  // Runs a command line with DISPLAY set; its output without the trailing newline.
  std::string Run(const std::string& command) const;

 private:
  pid_t server_ = -1, wm_ = -1;
  std::string display_;
};

// A window's place and size as X has them (the client area, in root coordinates).
struct WindowGeometry {
  int x = 0, y = 0, w = 0, h = 0;
};
bool GetWindowGeometry(const Xvfb& x, const std::string& window, WindowGeometry* out);
// The demo game's window, found by the title its profile gives it ("qv デモゲーム");
// "" when none appears within the wait ceiling.
std::string DemoWindow(const Xvfb& x);
// Builds the demo game into DIR/game (returned) and photographs its first
// wait headless as DIR/first.png, the picture a real window must show; the
// save file that run wrote is removed. Fails the calling test on an error.
std::string BuildDemoWithFirstShot(const TempDir& dir);
// The window's _NET_WM_STATE atoms as xprop lists them ("" when none).
std::string WindowState(const Xvfb& x, const std::string& window);

}  // namespace qvtest
