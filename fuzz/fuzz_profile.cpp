// The game profile is a text file shipped with game data: any bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/shell/profile.h"
#include "fuzz/fuzz_support.h"
#include "platform/fs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = qvfuzz::ScratchFolder("profile") + "/qv-profile.toml";
  platform::WriteHostFile(path, data, size);
  char error[512];
  qv::LoadProfile(path.c_str(), error, sizeof error);
  return 0;
}
