// What the fuzz targets share: a scratch folder in memory for the files the
// engine reads (removed at exit), and the demo's keys, so that the demo's own
// files, the seed corpus, are valid inputs from which mutation starts.
#pragma once
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/shell/profile.h"

namespace qvfuzz {

inline std::string ScratchFolder(const char* target) {
  std::error_code ec;
  std::string root = std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : "/tmp";
  static std::string folder = root + "/qv-fuzz-" + target + "-" + std::to_string(getpid());
  std::filesystem::create_directories(folder, ec);
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  });
  return folder;
}

// The demo's profile: its scramble and script keys, its speakers.
inline void UseDemoProfile() {
  char error[512];
  if (!qv::LoadProfile(QV_SOURCE_DIR "/demo/qv-profile.toml", error, sizeof error)) {
    std::fprintf(stderr, "fuzz: the demo's profile: %s\n", error);
    std::abort();
  }
}

}  // namespace qvfuzz
