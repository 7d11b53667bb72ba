// CD-ROM drives read from an ISO image: mapping it (reading its folders),
// opening the last of 2,000 files, and copying a 16 MiB file in the install
// copy's 10,000-byte chunks from the image and from the same folder.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/fs.h"

namespace {

constexpr int kSmallFiles = 2000;
constexpr size_t kBigFile = 16u << 20;
constexpr uint32_t kChunk = 10000;

struct BenchDisc {
  BenchDisc() {
    char pattern[] = "/tmp/qvbench-disc-XXXXXX";
    folder = mkdtemp(pattern) ? pattern : "/tmp/qvbench-disc";
    std::string src = folder + "/src";
    std::system(("mkdir -p '" + src + "/Many' '" + src + "/Data'").c_str());
    for (int i = 0; i < kSmallFiles; ++i) {
      char name[64];
      std::snprintf(name, sizeof name, "/Many/File%04d.dat", i);
      platform::WriteHostFile(src + name, name, 16);
    }
    std::vector<char> big(kBigFile);
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 31);
    platform::WriteHostFile(src + "/Data/Big.bin", big.data(), big.size());
    image = folder + "/disc.iso";
    ok = std::system(("xorriso -as mkisofs -J -R -V QV_DISC -o '" + image + "' '" + src + "' >/dev/null 2>&1").c_str()) == 0;
    std::string error;
    ok = ok && platform::MapDrive('Q', platform::DriveMapping{image, platform::DriveType::kCdrom, false, ""}, &error);
    platform::MapDrive('E', src);
  }
  ~BenchDisc() { std::system(("rm -rf '" + folder + "'").c_str()); }
  std::string folder, image;
  bool ok = false;
};

BenchDisc& Disc() {
  static BenchDisc disc;
  return disc;
}

void BM_ImageMap(benchmark::State& state) {
  if (!Disc().ok) return state.SkipWithError("no image");
  std::string error;
  for (auto _ : state)
    platform::MapDrive('R', platform::DriveMapping{Disc().image, platform::DriveType::kCdrom, false, ""}, &error);
}
BENCHMARK(BM_ImageMap)->Unit(benchmark::kMillisecond);

void BM_ImageOpenLastOf2000(benchmark::State& state) {
  if (!Disc().ok) return state.SkipWithError("no image");
  for (auto _ : state) {
    platform::FileHandle h = platform::FileOpen("Q:\\many\\FILE1999.DAT", platform::kRead, platform::kOpenExisting);
    if (h == platform::kInvalidFile) return state.SkipWithError("not found");
    platform::FileClose(h);
  }
}
BENCHMARK(BM_ImageOpenLastOf2000)->Unit(benchmark::kMillisecond);

// Drive Q: is the image, E: the folder it was made from.
void CopyRead(benchmark::State& state, const char* path) {
  if (!Disc().ok) return state.SkipWithError("no image");
  std::vector<char> buffer(kChunk);
  for (auto _ : state) {
    platform::FileHandle h = platform::FileOpen(path, platform::kRead, platform::kOpenExisting);
    uint32_t n = 0;
    do {
      platform::FileRead(h, buffer.data(), kChunk, &n);
    } while (n > 0);
    platform::FileClose(h);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBigFile);
}
void BM_CopyReadFromImage(benchmark::State& state) { CopyRead(state, "Q:\\Data\\Big.bin"); }
void BM_CopyReadFromFolder(benchmark::State& state) { CopyRead(state, "E:\\Data\\Big.bin"); }
BENCHMARK(BM_CopyReadFromImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyReadFromFolder)->Unit(benchmark::kMillisecond);

// A read back at the middle after one near the end: the member opens again.
void BM_ImageSeekBack(benchmark::State& state) {
  if (!Disc().ok) return state.SkipWithError("no image");
  platform::FileHandle h = platform::FileOpen("Q:\\Data\\Big.bin", platform::kRead, platform::kOpenExisting);
  char buffer[4096];
  uint32_t n = 0;
  for (auto _ : state) {
    platform::FileSeek(h, kBigFile - 8192);
    platform::FileRead(h, buffer, sizeof buffer, &n);
    platform::FileSeek(h, kBigFile / 2);
    platform::FileRead(h, buffer, sizeof buffer, &n);
  }
  platform::FileClose(h);
}
BENCHMARK(BM_ImageSeekBack)->Unit(benchmark::kMillisecond);

}  // namespace
