// A pack index is read from the game's folders: any bytes, then lookups and
// reads of the members it names.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/archive/pack.h"
#include "engine/core/process.h"
#include "engine/core/product.h"
#include "platform/fs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string folder = "/tmp/qv-fuzz-pack-" + std::to_string(getpid());
  static qv::PackRecord record;
  static bool ready = [] {
    ::mkdir(folder.c_str(), 0755);
    platform::MapDrive('Y', folder);
    std::snprintf(qv::g_profile.scrambleKey, sizeof qv::g_profile.scrambleKey, "%s",
                  "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJ");
    platform::WriteHostFile(folder + "/P.pak", "0123456789", 10);
    return true;
  }();
  (void)ready;
  platform::WriteHostFile(folder + "/P.idx", data, size);
  qv::PackOpenBase(&record, "Y:\\", "P");
  uint8_t buffer[64];
  int entry = 0;
  for (const char* name : {"a", "QV.dat", "", "RTWndA.bmp"}) qv::PackRead(&record, name, buffer, sizeof buffer, &entry);
  qv::PackClose(&record);
  return 0;
}
