// LZSS on a blink-sized picture (800 x 1200 at 16 bits, 1.9 MB): our decoder
// against a plain byte-at-a-time ring-buffer decoder in the same run
// ("plain_ratio": our time over the plain one's; below 1.0 is faster), and
// the encoder.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <random>
#include <vector>

#include "engine/graphics/lzss.h"

namespace {

constexpr int kWidth = 800, kHeight = 1200;

// A 16-bit BMP file image: soft gradients, a few flat areas, and noise in
// the low bits as scanned or painted art has.
std::vector<uint8_t> PictureFile() {
  const uint32_t rowBytes = kWidth * 2, pixelBytes = rowBytes * kHeight;
  std::vector<uint8_t> file(54 + pixelBytes, 0);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) file[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  file[0] = 'B';
  file[1] = 'M';
  put32(2, static_cast<uint32_t>(file.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, kWidth);
  put32(22, kHeight);
  file[26] = 1;
  file[28] = 16;
  put32(34, pixelBytes);
  std::mt19937 noise(1234);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      bool flat = (x / 100 + y / 150) % 4 == 0;
      int r = flat ? 20 : (x * 31 / kWidth), g = flat ? 20 : (y * 31 / kHeight), b = flat ? 28 : ((x + y) / 64) % 32;
      if (!flat) {
        uint32_t n = noise();
        b ^= n & 3;
        if (n & 0x30) g ^= (n >> 8) & 1;
      }
      uint16_t p = static_cast<uint16_t>((r << 10) | (g << 5) | b);
      size_t at = 54 + static_cast<size_t>(kHeight - 1 - y) * rowBytes + x * 2;
      file[at] = static_cast<uint8_t>(p);
      file[at + 1] = static_cast<uint8_t>(p >> 8);
    }
  }
  return file;
}

const std::vector<uint8_t>& Picture() {
  static const std::vector<uint8_t> picture = PictureFile();
  return picture;
}

const std::vector<uint8_t>& Packed() {
  static const std::vector<uint8_t> packed = [] {
    const std::vector<uint8_t>& in = Picture();
    std::vector<uint8_t> out(qv::LzssEncodeBound(static_cast<uint32_t>(in.size())));
    int n = qv::LzssEncode(out.data(), static_cast<uint32_t>(out.size()), in.data(), static_cast<uint32_t>(in.size()));
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return out;
  }();
  return packed;
}

// The scheme read literally, one byte at a time through the ring.
uint32_t PlainRingDecode(uint8_t* out, uint32_t capacity, const uint8_t* in, uint32_t length) {
  uint8_t ring[4096] = {};
  uint32_t r = 4078, i = 0, w = 0;
  unsigned flags = 0;
  for (;;) {
    if (((flags >>= 1) & 0x100) == 0) {
      if (i >= length) break;
      flags = in[i++] | 0xFF00;
    }
    if (flags & 1) {
      if (i >= length || w >= capacity) break;
      uint8_t c = in[i++];
      out[w++] = c;
      ring[r] = c;
      r = (r + 1) & 4095;
    } else {
      if (i + 1 >= length) break;
      unsigned p = in[i] | ((in[i + 1] & 0xF0u) << 4), n = (in[i + 1] & 0x0Fu) + 3;
      i += 2;
      for (unsigned k = 0; k < n && w < capacity; ++k) {
        uint8_t c = ring[(p + k) & 4095];
        out[w++] = c;
        ring[r] = c;
        r = (r + 1) & 4095;
      }
    }
  }
  return w;
}

void BM_LzssDecodePicture(benchmark::State& state) {
  const std::vector<uint8_t>& packed = Packed();
  std::vector<uint8_t> ours(2000000), plain(2000000);
  using Clock = std::chrono::steady_clock;
  double ourSeconds = 0, plainSeconds = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    uint32_t a = qv::LzssDecode(ours.data(), 2000000, packed.data(), static_cast<uint32_t>(packed.size()));
    benchmark::DoNotOptimize(ours.data());
    const auto t1 = Clock::now();
    uint32_t b = PlainRingDecode(plain.data(), 2000000, packed.data(), static_cast<uint32_t>(packed.size()));
    benchmark::DoNotOptimize(plain.data());
    const auto t2 = Clock::now();
    if (a != Picture().size() || a != b) state.SkipWithError("decoders disagree");
    const double ourTime = std::chrono::duration<double>(t1 - t0).count();
    ourSeconds += ourTime;
    plainSeconds += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(ourTime);
  }
  state.counters["plain_ratio"] = plainSeconds > 0 ? ourSeconds / plainSeconds : 0;
  state.counters["compressed_pct"] = 100.0 * packed.size() / Picture().size();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Picture().size()));
}
BENCHMARK(BM_LzssDecodePicture)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LzssEncodePicture(benchmark::State& state) {
  const std::vector<uint8_t>& in = Picture();
  std::vector<uint8_t> out(qv::LzssEncodeBound(static_cast<uint32_t>(in.size())));
  for (auto _ : state) {
    int n = qv::LzssEncode(out.data(), static_cast<uint32_t>(out.size()), in.data(), static_cast<uint32_t>(in.size()));
    benchmark::DoNotOptimize(n);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size()));
}
BENCHMARK(BM_LzssEncodePicture)->Unit(benchmark::kMillisecond);

}  // namespace
