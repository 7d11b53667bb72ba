// A Surface over memory the test owns, with guard pixels on both sides so a
// write outside the surface shows up.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/graphics/surface.h"

namespace qvtest {

class TestSurface {
 public:
  static constexpr uint16_t kGuard = 0xDEAD;
  static constexpr int kGuardPixels = 4096;

  TestSurface(int width, int height, uint16_t fill = 0)
      : mem_(static_cast<size_t>(width) * height + 2 * kGuardPixels, kGuard) {
    s.pixels = mem_.data() + kGuardPixels;
    s.header.size = 40;
    s.header.width = width;
    s.header.height = height;
    s.header.planes = 1;
    s.header.bitCount = 16;
    s.header.sizeImage = 960000;
    Fill(fill);
  }

  uint16_t Get(int x, int y) const { return *qv::PixelAt(s, x, y); }
  void Set(int x, int y, uint16_t v) { *qv::PixelAt(s, x, y) = v; }
  void Fill(uint16_t v) {
    for (long i = 0; i < static_cast<long>(s.header.width) * s.header.height; ++i) s.pixels[i] = v;
  }
  // Pixel (x, y) := f(x, y) for the whole surface.
  template <class F>
  void Paint(F f) {
    for (int y = 0; y < s.header.height; ++y)
      for (int x = 0; x < s.header.width; ++x) Set(x, y, static_cast<uint16_t>(f(x, y)));
  }
  bool GuardsIntact() const {
    const size_t n = mem_.size();
    for (size_t i = 0; i < kGuardPixels; ++i)
      if (mem_[i] != kGuard || mem_[n - 1 - i] != kGuard) return false;
    return true;
  }

  qv::Surface s{};

 private:
  std::vector<uint16_t> mem_;
};

// 5-bit channels packed as 5-5-5.
constexpr uint16_t Rgb(int r, int g, int b) { return static_cast<uint16_t>(r << 10 | g << 5 | b); }

}  // namespace qvtest
