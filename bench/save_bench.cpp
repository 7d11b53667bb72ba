// Encoding and decoding the whole save file: one generator draw per byte of
// the 1.29 MB block, paid at every save into a slot and at exit.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/save/save_codec.h"

namespace {

const char kKey[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJ";

void BM_EncodeSaveImage(benchmark::State& state) {
  auto block = std::make_unique<qv::PersistentState>();
  std::memset(block.get(), 0x5A, sizeof *block);
  std::vector<uint8_t> image(qv::kSaveFileSize);
  uint8_t seed = 0;
  for (auto _ : state) {
    qv::EncodeSaveImage(*block, seed, kKey, image.data());
    seed = static_cast<uint8_t>((seed + 1) % qv::kSaveSeedCount);
    benchmark::DoNotOptimize(image.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * qv::kSaveFileSize);
}
BENCHMARK(BM_EncodeSaveImage)->Unit(benchmark::kMillisecond);

void BM_UnscrambleSaveImage(benchmark::State& state) {
  std::vector<uint8_t> image(qv::kSaveFileSize, 0x33);
  for (auto _ : state) {
    qv::UnscrambleSaveImage(image.data(), image.size(), kKey);
    benchmark::DoNotOptimize(image.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * qv::kSaveFileSize);
}
BENCHMARK(BM_UnscrambleSaveImage)->Unit(benchmark::kMillisecond);

}  // namespace
