// A pack index is read from the game's folders: any bytes, then lookups and
// reads of the members it names. The index is scrambled with the demo's key,
// so the demo's three pack indexes (280,004 bytes each) seed the corpus.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/archive/pack.h"
#include "fuzz/fuzz_support.h"
#include "platform/fs.h"

namespace {

constexpr size_t kDataBytes = 1 << 16;  // members beyond it fail to read, as with a short data file
constexpr int kEntriesRead = 4;

std::string g_folder;
qv::PackRecord g_record;

void SetUp() {
  qvfuzz::UseDemoProfile();
  g_folder = qvfuzz::ScratchFolder("pack");
  platform::MapDrive('Y', g_folder);
  std::vector<uint8_t> data(kDataBytes);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7);
  platform::WriteHostFile(g_folder + "/P.pak", data.data(), data.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = (SetUp(), true);
  (void)ready;
  platform::WriteHostFile(g_folder + "/P.idx", data, size);
  qv::PackOpenBase(&g_record, "Y:\\", "P");
  uint8_t buffer[4096];
  int entry = 0;
  for (const char* name : {"a", "QV.dat", ""}) qv::PackRead(&g_record, name, buffer, sizeof buffer, &entry);
  // the members the index itself names: lookups that find them, seeks and reads
  for (int i = 0; i < kEntriesRead; ++i) {
    char name[sizeof g_record.index[i].name + 1] = {};
    std::memcpy(name, g_record.index[i].name, sizeof g_record.index[i].name);
    if (name[0]) qv::PackRead(&g_record, name, buffer, sizeof buffer, &entry);
  }
  qv::PackClose(&g_record);
  return 0;
}
