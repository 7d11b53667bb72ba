// Pack archives: opening a full pack (reading and unscrambling its 280,000-byte
// index) and the worst lookup, the last of 10,000 entries.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/archive/pack.h"
#include "engine/core/process.h"
#include "engine/core/product.h"
#include "platform/fs.h"

namespace {

const char kKey[] = "Tq8#vLm2@Xr5!Wn9$Kp3%Hs7^Jd4&Fb6*Gc1(Zy0)Ae+Wu";

// A pack of 10,000 one-byte members in a temporary folder seen as drive C:.
struct BenchPack {
  BenchPack() {
    char pattern[] = "/tmp/qvbench-XXXXXX";
    folder = mkdtemp(pattern) ? pattern : "/tmp";
    names.resize(qv::kPackEntries);
    std::vector<qv::PackMember> members;
    static const uint8_t byte = 0x42;
    for (int i = 0; i < qv::kPackEntries; ++i) {
      char name[20];
      std::snprintf(name, sizeof name, "F%05d.BMP", i);
      names[i] = name;
    }
    for (const std::string& n : names) members.push_back({n.c_str(), &byte, 1});
    qv::PackWrite((folder + "/Pk.idx").c_str(), (folder + "/Pk.pak").c_str(), members.data(), qv::kPackEntries, 0xBEEF,
                  kKey);
    platform::MapDrive('C', folder);
    std::memcpy(qv::g_profile.scrambleKey, kKey, sizeof kKey);
  }
  ~BenchPack() {
    std::remove((folder + "/Pk.idx").c_str());
    std::remove((folder + "/Pk.pak").c_str());
    rmdir(folder.c_str());
  }
  std::string folder;
  std::vector<std::string> names;
};

BenchPack& Pack() {
  static BenchPack pack;
  return pack;
}

void BM_PackOpen(benchmark::State& state) {
  Pack();
  auto record = std::make_unique<qv::PackRecord>();
  for (auto _ : state) {
    qv::PackOpen(record.get(), "C:\\Pk.idx", "C:\\Pk.pak");
    if (record->data < 0) state.SkipWithError("pack did not open");
    benchmark::DoNotOptimize(record->index[9999].size);
    qv::PackClose(record.get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * qv::kPackIndexBytes));
}
BENCHMARK(BM_PackOpen)->Unit(benchmark::kMicrosecond);

void BM_PackFindLastEntry(benchmark::State& state) {
  Pack();
  auto record = std::make_unique<qv::PackRecord>();
  qv::PackOpen(record.get(), "C:\\Pk.idx", "C:\\Pk.pak");
  const char* last = Pack().names.back().c_str();
  for (auto _ : state) {
    int found = qv::PackFindEntry(record.get(), last);
    if (found != qv::kPackEntries - 1) state.SkipWithError("wrong entry");
    benchmark::DoNotOptimize(found);
  }
  qv::PackClose(record.get());
}
BENCHMARK(BM_PackFindLastEntry)->Unit(benchmark::kMicrosecond);

}  // namespace
