// Pixel loops work on one row at a time with plain indexed loops over 16-bit
// values, so that the compiler can vectorise them; channel arithmetic is done
// in 16-bit lanes (no intermediate exceeds 31 * 255).
#include "engine/graphics/pixelops.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/graphics/wide_loop.h"

namespace qv {

namespace {

constexpr uint16_t kRed = 0x7C00, kGreen = 0x03E0, kBlue = 0x001F;

// A w x h rectangle placed at origin (x[k], y[k]) of each surface k; Clip
// shrinks it until it lies inside all of them. 64 bits: scripts and saved
// games may bring any 32-bit numbers, and their sums must not overflow.
struct Placement {
  int64_t w, h;
  int64_t x[4], y[4];
};

bool Clip(Placement& p, const Surface* const* surfaces, int count) {
  for (int k = 0; k < count; ++k) {
    if (surfaces[k]->pixels == nullptr) return false;
    const int64_t width = surfaces[k]->header.width, height = surfaces[k]->header.height;
    if (p.x[k] < 0) {
      const int64_t d = -p.x[k];
      for (int m = 0; m < count; ++m) p.x[m] += d;
      p.w -= d;
    }
    if (p.y[k] < 0) {
      const int64_t d = -p.y[k];
      for (int m = 0; m < count; ++m) p.y[m] += d;
      p.h -= d;
    }
    if (p.x[k] + p.w > width) p.w = width - p.x[k];
    if (p.y[k] + p.h > height) p.h = height - p.y[k];
  }
  return p.w > 0 && p.h > 0;
}

inline uint16_t Pack(unsigned r, unsigned g, unsigned b) {
  return static_cast<uint16_t>((r << 10) | (g << 5) | b);
}

// (d * (31 - a) + p * a) >> 5 per channel.
inline uint16_t Mix32(uint16_t d, uint16_t p, uint16_t a) {
  const uint16_t na = static_cast<uint16_t>(31 - a);
  const uint16_t r = static_cast<uint16_t>(((d >> 10) & 31) * na + ((p >> 10) & 31) * a) >> 5;
  const uint16_t g = static_cast<uint16_t>(((d >> 5) & 31) * na + ((p >> 5) & 31) * a) >> 5;
  const uint16_t b = static_cast<uint16_t>((d & 31) * na + (p & 31) * a) >> 5;
  return static_cast<uint16_t>((r << 10) | (g << 5) | b);
}

// (a * wa + b * wb) >> 8 per channel, with wa + wb <= 255.
inline uint16_t Mix256(uint16_t a, uint16_t b, uint16_t wa, uint16_t wb) {
  const uint16_t r = static_cast<uint16_t>(((a >> 10) & 31) * wa + ((b >> 10) & 31) * wb) >> 8;
  const uint16_t g = static_cast<uint16_t>(((a >> 5) & 31) * wa + ((b >> 5) & 31) * wb) >> 8;
  const uint16_t bl = static_cast<uint16_t>((a & 31) * wa + (b & 31) * wb) >> 8;
  return static_cast<uint16_t>((r << 10) | (g << 5) | bl);
}

// Masked drawing of one row; weights up to threshold leave d unchanged.
QV_WIDE_LOOP void MaskedRow(uint16_t* d, const uint16_t* p, const uint16_t* m, int n, uint16_t threshold) {
  for (int i = 0; i < n; ++i) {
    const uint16_t a = m[i] & kBlue;
    const uint16_t mixed = Mix32(d[i], p[i], a);
    const uint16_t drawn = a == 31 ? p[i] : mixed;
    d[i] = a <= threshold ? d[i] : drawn;
  }
}

QV_WIDE_LOOP unsigned HeaviestWeight(const uint16_t* m, int n) {
  unsigned most = 0;
  for (int i = 0; i < n; ++i) {
    const unsigned a = m[i] & kBlue;
    most = a > most ? a : most;
  }
  return most;
}

int DrawThroughMask(const Surface& dst, int x, int y, const Surface& picture, int px, int py, int w, int h,
                    const Surface& mask, int mx, int my, uint16_t threshold) {
  const Surface* s[] = {&dst, &picture, &mask};
  Placement p{w, h, {x, px, mx}, {y, py, my}};
  if (!Clip(p, s, 3)) return dst.pixels && picture.pixels && mask.pixels ? 1 : 0;
  for (int j = p.h - 1; j >= 0; --j) {
    const uint16_t* m = PixelAt(mask, p.x[2], p.y[2] + j);
    // masks are mostly transparent rows (a window over part of the screen): a scan is cheaper than the mix
    if (HeaviestWeight(m, p.w) <= threshold) continue;
    MaskedRow(PixelAt(dst, p.x[0], p.y[0] + j), PixelAt(picture, p.x[1], p.y[1] + j), m, p.w, threshold);
  }
  return 1;
}

QV_WIDE_LOOP void BlendRow(uint16_t* d, const uint16_t* a, const uint16_t* b, int n, uint16_t wa, uint16_t wb) {
  for (int i = 0; i < n; ++i) d[i] = Mix256(a[i], b[i], wa, wb);
}

QV_WIDE_LOOP void KeyedRow(uint16_t* d, const uint16_t* s, int n, uint16_t key) {
  for (int i = 0; i < n; ++i) d[i] = s[i] == key ? d[i] : s[i];
}

// d = T - s decides the zone: above 50 the old pixel, 1 to 50 a mix with
// f = 5 d, 0 or below the new pixel. s comes clamped to -51..248, which keeps
// every zone as it was and the arithmetic within 16 bits.
QV_WIDE_LOOP void RuleRow(uint16_t* d, const uint16_t* nw, const uint16_t* old, const uint16_t* rule, int n,
                          int16_t s) {
  for (int i = 0; i < n; ++i) {
    const int16_t diff = static_cast<int16_t>(8 * (rule[i] & kBlue) - s);
    const int16_t clamped = diff < 0 ? 0 : (diff > 50 ? 50 : diff);
    const uint16_t f = static_cast<uint16_t>(5 * clamped);
    const uint16_t mixed = Mix256(old[i], nw[i], f, static_cast<uint16_t>(255 - f));
    d[i] = diff > 50 ? old[i] : (diff <= 0 ? nw[i] : mixed);
  }
}

// One destination row of blocks of size B, each the value at the block's left column.
template <int B>
void MosaicRow(uint16_t* d, const uint16_t* sample, int width) {
  const int whole = width / B * B;
  for (int bx = 0; bx < whole; bx += B) {
    const uint16_t v = sample[bx];
    for (int i = 0; i < B; ++i) d[bx + i] = v;
  }
  for (int i = whole; i < width; ++i) d[i] = sample[whole];
}

using MosaicRowFn = void (*)(uint16_t*, const uint16_t*, int);
constexpr int kBlockSizes[8] = {2, 4, 8, 16, 32, 40, 80, 160};
constexpr MosaicRowFn kMosaicRows[8] = {MosaicRow<2>,  MosaicRow<4>,  MosaicRow<8>,  MosaicRow<16>,
                                        MosaicRow<32>, MosaicRow<40>, MosaicRow<80>, MosaicRow<160>};

// ((p * 193) >> 8) + ((k * 62) >> 8) per channel, k the tint's 5-bit channels.
inline uint16_t Tint(uint16_t p, unsigned kr, unsigned kg, unsigned kb) {
  const unsigned r = ((((p & kRed) >> 10) * 193) >> 8) + ((kr * 62) >> 8);
  const unsigned g = ((((p & kGreen) >> 5) * 193) >> 8) + ((kg * 62) >> 8);
  const unsigned b = (((p & kBlue) * 193) >> 8) + ((kb * 62) >> 8);
  return Pack(r, g, b);
}

struct Streak {
  const Surface* surface;
  unsigned kr, kg, kb;
  void Plot(int x, int y) const {
    if (x < 0 || y < 0 || x >= surface->header.width || y >= surface->header.height) return;
    uint16_t* p = PixelAt(*surface, x, y);
    *p = Tint(*p, kr, kg, kb);
  }
  // Columns x .. x + thickness - 1 from row top to row bottom, clipped once.
  void PlotColumns(int x, int thickness, int top, int bottom) const {
    const int64_t left = std::max<int64_t>(0, x);
    const int64_t right = std::min<int64_t>(surface->header.width, static_cast<int64_t>(x) + thickness);
    const int first = std::max(0, top), last = std::min(surface->header.height - 1, bottom);
    for (int y = first; y <= last && left < right; ++y) {
      uint16_t* row = PixelAt(*surface, 0, y);
      for (int64_t i = left; i < right; ++i) row[i] = Tint(row[i], kr, kg, kb);
    }
  }
};

}  // namespace

int BlitRect(const Surface& dst, int x, int y, int w, int h, const Surface& src, int sx, int sy, int keyed) {
  const Surface* s[] = {&dst, &src};
  Placement p{w, h, {x, sx}, {y, sy}};
  if (src.pixels == nullptr || dst.pixels == nullptr) return 0;
  const int64_t keyX = sx, keyY = static_cast<int64_t>(sy) + h - 1;
  const bool keyInside = keyX >= 0 && keyY >= 0 && keyX < src.header.width && keyY < src.header.height;
  if (!Clip(p, s, 2)) return 1;
  if (keyed == 1) {
    const uint16_t key = *(keyInside ? PixelAt(src, static_cast<int>(keyX), static_cast<int>(keyY))
                                     : PixelAt(src, p.x[1], p.y[1] + p.h - 1));
    for (int j = p.h - 1; j >= 0; --j)
      KeyedRow(PixelAt(dst, p.x[0], p.y[0] + j), PixelAt(src, p.x[1], p.y[1] + j), p.w, key);
    return 1;
  }
  for (int j = p.h - 1; j >= 0; --j)
    std::memmove(PixelAt(dst, p.x[0], p.y[0] + j), PixelAt(src, p.x[1], p.y[1] + j), p.w * sizeof(uint16_t));
  return 1;
}

int DrawMaskedCharacter(int x, int y, int w, int h, const Surface& dst, const Surface& picture,
                        const Surface& mask) {
  return DrawThroughMask(dst, x, y, picture, 0, 0, w, h, mask, 0, 0, 3);
}

int DrawMasked(const Surface& dst, int x, int y, const Surface& picture, int px, int py, int w, int h,
               const Surface& mask, int mx, int my) {
  return DrawThroughMask(dst, x, y, picture, px, py, w, h, mask, mx, my, 0);
}

int CrossBlend(const Surface& dst, int x, int y, const Surface& first, int fx, int fy, int w, int h,
               const Surface& second, int sx, int sy, int t) {
  const Surface* s[] = {&dst, &first, &second};
  Placement p{w, h, {x, fx, sx}, {y, fy, sy}};
  if (!Clip(p, s, 3)) return dst.pixels && first.pixels && second.pixels ? 1 : 0;
  t = t < 0 ? 0 : (t > 255 ? 255 : t);
  const uint16_t wa = static_cast<uint16_t>(255 - t), wb = static_cast<uint16_t>(t);
  for (int j = p.h - 1; j >= 0; --j) {
    BlendRow(PixelAt(dst, p.x[0], p.y[0] + j), PixelAt(first, p.x[1], p.y[1] + j),
             PixelAt(second, p.x[2], p.y[2] + j), p.w, wa, wb);
  }
  return 1;
}

int RuleWipeStep(const Surface& dst, const Surface& newPic, const Surface& oldPic, const Surface& rule, int x,
                 int y, int w, int h, int s) {
  const Surface* surfaces[] = {&dst, &newPic, &oldPic, &rule};
  Placement p{w, h, {x, x, x, x}, {y, y, y, y}};
  if (!Clip(p, surfaces, 4)) return dst.pixels && newPic.pixels && oldPic.pixels && rule.pixels ? 1 : 0;
  const int16_t step = static_cast<int16_t>(s < -51 ? -51 : (s > 248 ? 248 : s));
  for (int j = p.h - 1; j >= 0; --j) {
    const int row = p.y[0] + j;
    RuleRow(PixelAt(dst, p.x[0], row), PixelAt(newPic, p.x[0], row), PixelAt(oldPic, p.x[0], row),
            PixelAt(rule, p.x[0], row), p.w, step);
  }
  return 1;
}

int Mosaic(const Surface& dst, const Surface& src, int level) {
  if (dst.pixels == nullptr || src.pixels == nullptr || level < 0 || level > 7) return 0;
  // The picture is the common top-left area of both surfaces, at most 800 x 600.
  int width = 800, height = 600;
  for (const Surface* s : {&dst, &src}) {
    if (s->header.width < width) width = s->header.width;
    if (s->header.height < height) height = s->header.height;
  }
  const int size = kBlockSizes[level];
  for (int band = 0; band < height / size; ++band) {
    const int bottom = height - 1 - band * size;
    uint16_t* first = PixelAt(dst, 0, bottom);
    kMosaicRows[level](first, PixelAt(src, 0, bottom), width);
    for (int r = 1; r < size; ++r) std::memcpy(PixelAt(dst, 0, bottom - r), first, width * sizeof(uint16_t));
  }
  return 1;
}

int DrawStreak(const Surface& s, uint32_t colour, int thickness, int x1, int y1, int x2, int y2) {
  const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
  if (s.pixels == nullptr) return dy;
  const Streak line{&s, (colour & 0xFF) >> 3, ((colour >> 8) & 0xFF) >> 3, ((colour >> 16) & 0xFF) >> 3};
  if (dx == 0) {
    // the rain's streaks: straight down, every pixel of the band once
    line.PlotColumns(x1, thickness, std::min(y1, y2), std::max(y1, y2));
  } else if (dy < dx) {
    const bool leftFirst = x1 < x2;
    int x = leftFirst ? x1 : x2, y = leftFirst ? y1 : y2;
    const int endX = leftFirst ? x2 : x1, endY = leftFirst ? y2 : y1;
    const int stepY = endY > y ? 1 : -1;
    int e = dx >> 1;
    for (int k = 0; k < thickness; ++k) line.Plot(x, y + k);
    while (x < endX) {
      ++x;
      e -= dy;
      if (e < 0) {
        y += stepY;
        e += dx;
      }
      for (int k = 0; k < thickness; ++k) line.Plot(x, y + k);
    }
  } else {
    const bool topFirst = y1 < y2;
    int x = topFirst ? x1 : x2, y = topFirst ? y1 : y2;
    const int endX = topFirst ? x2 : x1, endY = topFirst ? y2 : y1;
    const int stepX = endX > x ? 1 : -1;
    int e = dy >> 1;
    for (int k = 0; k < thickness; ++k) line.Plot(x + k, y);
    while (y < endY) {
      ++y;
      e -= dx;
      if (e < 0) {
        x += stepX;
        e += dy;
      }
      for (int k = 0; k < thickness; ++k) line.Plot(x + k, y);
    }
  }
  return dy;
}

}  // namespace qv
