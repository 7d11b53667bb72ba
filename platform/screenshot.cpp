#include "platform/screenshot.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/clock.h"
#include "platform/player_files.h"
#include "platform/window.h"

namespace platform {

namespace {

std::string EnvOrEmpty(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// The first line `xdg-user-dir PICTURES` prints; "" when the tool is missing.
std::string AskXdgUserDir() {
  FILE* pipe = popen("xdg-user-dir PICTURES 2>/dev/null", "r");
  if (!pipe) return "";
  char line[4096] = {};
  bool got = std::fgets(line, sizeof line, pipe) != nullptr;
  pclose(pipe);
  if (!got) return "";
  std::string s = line;
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}

}  // namespace

std::string PicturesFolder() {
  std::string env = EnvOrEmpty("XDG_PICTURES_DIR");
  if (!env.empty()) return env;
  std::string home = EnvOrEmpty("HOME");
  std::string asked = AskXdgUserDir();
  // The tool answers the home folder itself when no pictures folder is set.
  if (!asked.empty() && asked != home && asked != home + "/") return asked;
  return home.empty() ? "" : home + "/Pictures";
}

std::string ScreenshotFileName(const std::string& titleUtf8, int year, int month, int day, int hour,
                               int minute, int second) {
  std::string name = SafeFileStem(titleUtf8);
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, " %04d-%02d-%02d %02d-%02d-%02d", year, month, day, hour, minute, second);
  return name + stamp;
}

std::string SaveScreenshot(const std::string& titleUtf8) {
  std::string base = PicturesFolder();
  if (base.empty()) return "";
  std::filesystem::path folder = std::filesystem::path(base) / "qv";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  LocalTime t = LocalNow();
  std::string stem = ScreenshotFileName(titleUtf8, t.year, t.month, t.day, t.hour, t.minute, t.second);
  std::filesystem::path path = folder / (stem + ".png");
  for (int n = 2; std::filesystem::exists(path, ec) && n < 1000; ++n)
    path = folder / (stem + " (" + std::to_string(n) + ").png");
  if (std::filesystem::exists(path, ec)) return "";
  return WriteBackingImagePng(path.c_str()) ? path.string() : "";
}

}  // namespace platform
