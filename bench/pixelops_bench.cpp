// The full-screen pixel operations over 800 x 600, each with its ratio to a
// memcpy that moves the same number of bytes through memory in the same run
// ("memcpy_ratio": 1.0 is the memory limit).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "engine/graphics/pixelops.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;
constexpr size_t kSurfaceBytes = kWidth * kHeight * sizeof(uint16_t);

struct BenchSurface {
  explicit BenchSurface(uint16_t seed) : mem(kWidth * kHeight) {
    for (size_t i = 0; i < mem.size(); ++i) mem[i] = static_cast<uint16_t>((i * 2654435761u + seed) & 0x7FFF);
    s.pixels = mem.data();
    s.header.size = 40;
    s.header.width = kWidth;
    s.header.height = kHeight;
    s.header.planes = 1;
    s.header.bitCount = 16;
  }
  std::vector<uint16_t> mem;
  qv::Surface s{};
};

// Runs op each iteration, and a memcpy of streams surfaces' worth of traffic
// (half read, half written) next to it; reports the time ratio.
template <class Op>
void RunAgainstMemcpy(benchmark::State& state, double streams, Op op) {
  const size_t copyBytes = static_cast<size_t>(streams * kSurfaceBytes / 2);
  std::vector<char> from(copyBytes, 1), to(copyBytes, 0);
  benchmark::DoNotOptimize(from.data());
  benchmark::DoNotOptimize(to.data());
  using Clock = std::chrono::steady_clock;
  double opSeconds = 0, copySeconds = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    op();
    const auto t1 = Clock::now();
    std::memcpy(to.data(), from.data(), copyBytes);
    benchmark::ClobberMemory();
    const auto t2 = Clock::now();
    const double opTime = std::chrono::duration<double>(t1 - t0).count();
    opSeconds += opTime;
    copySeconds += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(opTime);
  }
  state.counters["memcpy_ratio"] = copySeconds > 0 ? opSeconds / copySeconds : 0;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * streams * kSurfaceBytes));
}

void BM_CrossBlend(benchmark::State& state) {
  BenchSurface dst(1), a(2), b(3);
  int t = 0;
  RunAgainstMemcpy(state, 3, [&] {
    qv::CrossBlend(dst.s, 0, 0, a.s, 0, 0, kWidth, kHeight, b.s, 0, 0, t);
    t = (t + 16) & 255;
    benchmark::DoNotOptimize(dst.mem.data());
  });
}
BENCHMARK(BM_CrossBlend)->UseManualTime();

void BM_DrawMaskedCharacter(benchmark::State& state) {
  BenchSurface dst(1), pic(2), mask(3);
  RunAgainstMemcpy(state, 4, [&] {
    qv::DrawMaskedCharacter(0, 0, kWidth, kHeight, dst.s, pic.s, mask.s);
    benchmark::DoNotOptimize(dst.mem.data());
  });
}
BENCHMARK(BM_DrawMaskedCharacter)->UseManualTime();

void BM_RuleWipeStep(benchmark::State& state) {
  BenchSurface dst(1), nw(2), old(3), rule(4);
  int s = -33;
  RunAgainstMemcpy(state, 5, [&] {
    qv::RuleWipeStep(dst.s, nw.s, old.s, rule.s, 0, 0, kWidth, kHeight, s);
    s = s >= 239 ? -33 : s + 16;
    benchmark::DoNotOptimize(dst.mem.data());
  });
}
BENCHMARK(BM_RuleWipeStep)->UseManualTime();

// Level 0 (2 x 2 blocks) reads every other source row and writes every row.
void BM_Mosaic(benchmark::State& state) {
  BenchSurface dst(1), src(2);
  const int level = static_cast<int>(state.range(0));
  RunAgainstMemcpy(state, level == 0 ? 1.5 : 1.0, [&] {
    qv::Mosaic(dst.s, src.s, level);
    benchmark::DoNotOptimize(dst.mem.data());
  });
}
BENCHMARK(BM_Mosaic)->Arg(0)->Arg(7)->UseManualTime();

}  // namespace
