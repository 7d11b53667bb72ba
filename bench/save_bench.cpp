// Encoding and decoding the whole save file: one generator draw per byte of
// the 1.29 MB block, paid at every save into a slot and at exit.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <memory>
#include <vector>

#include "engine/core/product.h"
#include "engine/save/persistent.h"
#include "engine/save/save_codec.h"
#include "engine/save/slots.h"
#include "platform/clock.h"
#include "platform/fs.h"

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

// The save button of the save dialog: the slot filled and stamped, the file
// encoded, written beside the old one, flushed to the disk and renamed over it.
void BM_SaveIntoSlot(benchmark::State& state) {
  char folder[] = "/tmp/qv-save-bench-XXXXXX";
  if (!mkdtemp(folder)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  platform::SetWorkingFolder(folder);
  std::memcpy(qv::g_profile.scrambleKey, kKey, sizeof kKey);
  int k = 0;
  for (auto _ : state) {
    qv::g_game.I[0] = k;
    if (qv::SaveIntoSlot(k % qv::kSaveSlots) != 1) state.SkipWithError("the write failed");
    ++k;
  }
  std::remove((std::string(folder) + "/QVSave.dat").c_str());
  std::remove(folder);
}
BENCHMARK(BM_SaveIntoSlot)->Unit(benchmark::kMillisecond);

// What the interpreter pays, inside a wait for the player, when progress is
// due: the block compared with the last written one and, when it changed,
// copied for the writer thread (the encoding and the disk work run there,
// outside the timing).
void BM_ProgressWriteOnTheWaitingThread(benchmark::State& state) {
  const bool changed = state.range(0) != 0;
  char folder[] = "/tmp/qv-progress-bench-XXXXXX";
  if (!mkdtemp(folder)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  platform::SetWorkingFolder(folder);
  std::memcpy(qv::g_profile.scrambleKey, kKey, sizeof kKey);
  uint32_t now = 1000;
  platform::UseSimulatedClock(now);
  qv::LoadPersistentState(1);
  for (auto _ : state) {
    state.PauseTiming();
    qv::WaitForProgressWrite();
    now += qv::kProgressWriteIntervalMs + 1000;
    platform::UseSimulatedClock(now);
    if (changed) qv::g_persist.readFlags[now % qv::kReadFlags] ^= 1;
    state.ResumeTiming();
    qv::WriteProgressIfDue();
  }
  qv::WaitForProgressWrite();
  platform::ResetClockForTests();
  std::remove((std::string(folder) + "/QVSave.dat").c_str());
  std::remove(folder);
}
BENCHMARK(BM_ProgressWriteOnTheWaitingThread)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
