// The install-information file comes from the user's disk: any bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/shell/startup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qv::InstallInfo info;
  qv::ParseInstallInfo(reinterpret_cast<const char*>(data), size, &info);
  if (std::strlen(info.installRoot) >= sizeof info.installRoot) __builtin_trap();
  return 0;
}
