#include "engine/graphics/gdi.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdlib>
#include <cstring>

#include "engine/graphics/wide_loop.h"
#include "platform/window.h"

namespace qv {

namespace {

constexpr int kMaxBitmaps = 512;
constexpr int kMaxDcs = 512;
constexpr uint32_t kBitmapBase = 0x10000;
constexpr uint32_t kDcBase = 0x20000;

struct Bitmap {
  std::atomic<int> used;
  uint16_t* pixels;
  int width, height;
};
struct DeviceContext {
  std::atomic<int> used;
  uint32_t bitmap;
  uint32_t font;
};

Bitmap g_bitmaps[kMaxBitmaps];
DeviceContext g_dcs[kMaxDcs];

template <typename T>
int ClaimSlot(T* table, int count) {
  for (int i = 0; i < count; ++i) {
    int expected = 0;
    if (table[i].used.compare_exchange_strong(expected, 1)) return i;
  }
  return -1;
}

Bitmap* FindBitmap(uint32_t id) {
  if (id < kBitmapBase || id >= kBitmapBase + kMaxBitmaps) return nullptr;
  Bitmap* b = &g_bitmaps[id - kBitmapBase];
  return b->used ? b : nullptr;
}

DeviceContext* FindDc(uint32_t id) {
  if (id < kDcBase || id >= kDcBase + kMaxDcs) return nullptr;
  DeviceContext* d = &g_dcs[id - kDcBase];
  return d->used ? d : nullptr;
}

inline uint16_t* Row(uint16_t* pixels, int width, int height, int y) {
  return pixels + static_cast<long>(height - 1 - y) * width;
}

// Clips a copy of w x h from (sx, sy) in a source of sw x sh to (x, y) in a
// destination of dw x dh; false when nothing is left. Computed in 64 bits:
// scripts and saved games may bring any 32-bit coordinates.
bool ClipCopy(int& x, int& y, int& w, int& h, int& sx, int& sy, int dw, int dh, int sw, int sh) {
  int64_t X = x, Y = y, W = w, H = h, SX = sx, SY = sy;
  if (SX < 0) { X -= SX; W += SX; SX = 0; }
  if (SY < 0) { Y -= SY; H += SY; SY = 0; }
  if (X < 0) { SX -= X; W += X; X = 0; }
  if (Y < 0) { SY -= Y; H += Y; Y = 0; }
  if (SX + W > sw) W = sw - SX;
  if (SY + H > sh) H = sh - SY;
  if (X + W > dw) W = dw - X;
  if (Y + H > dh) H = dh - Y;
  if (W <= 0 || H <= 0) return false;
  x = static_cast<int>(X), y = static_cast<int>(Y), w = static_cast<int>(W), h = static_cast<int>(H);
  sx = static_cast<int>(SX), sy = static_cast<int>(SY);
  return true;
}

inline uint16_t To555(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<uint16_t>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
}

// n pixels of blue, green, red bytes (24 bits) or blue, green, red, unused (32).
QV_WIDE_LOOP void Row24To555(uint16_t* d, const uint8_t* s, int64_t n) {
  for (int64_t i = 0; i < n; ++i) d[i] = To555(s[i * 3 + 2], s[i * 3 + 1], s[i * 3]);
}

QV_WIDE_LOOP void Row32To555(uint16_t* d, const uint8_t* s, int64_t n) {
  for (int64_t i = 0; i < n; ++i) d[i] = To555(s[i * 4 + 2], s[i * 4 + 1], s[i * 4]);
}

}  // namespace

uint32_t CreateCompatibleDc(uint32_t) {
  int slot = ClaimSlot(g_dcs, kMaxDcs);
  if (slot < 0) return 0;
  g_dcs[slot].bitmap = 0;
  g_dcs[slot].font = kStockFont;
  return kDcBase + static_cast<uint32_t>(slot);
}

void DeleteDc(uint32_t dc) {
  if (DeviceContext* d = FindDc(dc)) {
    d->bitmap = 0;
    d->used = 0;
  }
}

namespace {

// A bitmap slot holding header's size in pixels from alloc; 0 when the size
// is out of range, every slot is taken or the memory could not be had.
template <typename Alloc>
uint32_t MakeDibSection(const BitmapInfoHeader& header, uint16_t** pixels, Alloc alloc) {
  *pixels = nullptr;
  int width = header.width, height = header.height < 0 ? -header.height : header.height;
  if (width <= 0 || height <= 0 || width > 8192 || height > 8192) return 0;
  int slot = ClaimSlot(g_bitmaps, kMaxBitmaps);
  if (slot < 0) return 0;
  Bitmap& b = g_bitmaps[slot];
  b.pixels = alloc(static_cast<size_t>(width) * height);
  if (!b.pixels) {
    b.used = 0;
    return 0;
  }
  b.width = width;
  b.height = height;
  *pixels = b.pixels;
  return kBitmapBase + static_cast<uint32_t>(slot);
}

}  // namespace

uint32_t CreateDibSection(const BitmapInfoHeader& header, uint16_t** pixels) {
  // calloc: a large bitmap comes as fresh zero pages, touched only where drawn
  return MakeDibSection(header, pixels, [](size_t count) {
    return static_cast<uint16_t*>(std::calloc(count, sizeof(uint16_t)));
  });
}

uint32_t CreateDibSectionCopy(const BitmapInfoHeader& header, const uint16_t* from, uint16_t** pixels) {
  // malloc: reused heap memory would be cleared by calloc only to be overwritten
  return MakeDibSection(header, pixels, [from](size_t count) {
    auto* p = static_cast<uint16_t*>(std::malloc(count * sizeof(uint16_t)));
    if (p) std::memcpy(p, from, count * sizeof(uint16_t));
    return p;
  });
}

void DeleteBitmap(uint32_t bitmap) {
  if (Bitmap* b = FindBitmap(bitmap)) {
    std::free(b->pixels);
    b->pixels = nullptr;
    b->used = 0;
  }
}

uint32_t SelectBitmap(uint32_t dc, uint32_t bitmap) {
  DeviceContext* d = FindDc(dc);
  if (!d) return 0;
  uint32_t previous = d->bitmap;
  d->bitmap = bitmap;
  return previous;
}

uint32_t SelectFont(uint32_t dc, uint32_t font) {
  DeviceContext* d = FindDc(dc);
  if (!d || font == 0) return 0;
  uint32_t previous = d->font;
  d->font = font;
  return previous;
}

uint32_t DcFont(uint32_t dc) {
  DeviceContext* d = FindDc(dc);
  return d ? d->font : 0;
}

bool DcPixels(uint32_t dc, uint16_t** pixels, int* width, int* height) {
  DeviceContext* d = FindDc(dc);
  Bitmap* b = d ? FindBitmap(d->bitmap) : nullptr;
  if (!b) return false;
  *pixels = b->pixels;
  *width = b->width;
  *height = b->height;
  return true;
}

void BitBlt(uint32_t dst, int x, int y, int w, int h, uint32_t src, int sx, int sy) {
  uint16_t *sp, *dp;
  int sw, sh, dw, dh;
  if (!DcPixels(src, &sp, &sw, &sh)) return;
  if (dst == kWindowDc) {
    platform::PresentToWindow(sp, sw, sh, x, y, w, h, sx, sy);
    return;
  }
  if (!DcPixels(dst, &dp, &dw, &dh)) return;
  if (!ClipCopy(x, y, w, h, sx, sy, dw, dh, sw, sh)) return;
  if (w == dw && w == sw) {
    // whole rows of bitmaps of one width lie back to back: one move, overlaps included
    std::memmove(Row(dp, dw, dh, y + h - 1), Row(sp, sw, sh, sy + h - 1), static_cast<size_t>(w) * h * 2);
    return;
  }
  bool sameBitmap = sp == dp;
  for (int i = 0; i < h; ++i) {
    // copying within one bitmap downwards must run bottom-up to read rows before they are written
    int row = sameBitmap && y > sy ? h - 1 - i : i;
    std::memmove(Row(dp, dw, dh, y + row) + x, Row(sp, sw, sh, sy + row) + sx, static_cast<size_t>(w) * 2);
  }
}

void FillBlack(uint32_t dc, int x, int y, int w, int h) {
  uint16_t* p;
  int dw, dh;
  if (!DcPixels(dc, &p, &dw, &dh)) return;
  int sx = 0, sy = 0;
  if (!ClipCopy(x, y, w, h, sx, sy, dw, dh, 1 << 30, 1 << 30)) return;
  for (int row = y; row < y + h; ++row) std::memset(Row(p, dw, dh, row) + x, 0, static_cast<size_t>(w) * 2);
}

int SetDIBitsToDevice(uint32_t dc, int x, int y, int w, int h, const uint8_t* bits, uint32_t bitsSize,
                      const BitmapInfoHeader& header) {
  uint16_t* p;
  int dw, dh;
  if (!DcPixels(dc, &p, &dw, &dh) || header.height <= 0 || header.width <= 0) return 0;
  int bpp = header.bitCount;
  if (bpp != 16 && bpp != 24 && bpp != 32) return 0;
  uint32_t stride = ((static_cast<uint32_t>(header.width) * bpp + 31) / 32) * 4;
  // the source columns that land inside the destination
  const int64_t firstCol = std::max<int64_t>(0, -static_cast<int64_t>(x));
  const int64_t endCol = std::min<int64_t>({w, header.width, static_cast<int64_t>(dw) - x});
  int lines = 0;
  for (int row = 0; row < h && row < header.height; ++row) {
    int64_t destY = static_cast<int64_t>(y) + row;
    uint32_t srcRow = static_cast<uint32_t>(header.height - 1 - row);  // bottom-up source
    uint64_t start = static_cast<uint64_t>(srcRow) * stride;
    if (start + stride > bitsSize) continue;  // rows the data does not hold stay as they were
    ++lines;
    if (destY < 0 || destY >= dh) continue;
    const uint8_t* s = bits + start;
    uint16_t* d = Row(p, dw, dh, static_cast<int>(destY));
    if (bpp == 16 && endCol > firstCol) {
      uint16_t* out = d + (x + firstCol);
      const int64_t n = endCol - firstCol;
      if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(out, s + firstCol * 2, static_cast<size_t>(n) * 2);
        for (int64_t i = 0; i < n; ++i) out[i] &= 0x7FFF;
      } else {
        for (int64_t i = 0; i < n; ++i)
          out[i] = static_cast<uint16_t>((s[(firstCol + i) * 2] | (s[(firstCol + i) * 2 + 1] << 8)) & 0x7FFF);
      }
    } else if (bpp == 24 && endCol > firstCol) {
      Row24To555(d + (x + firstCol), s + firstCol * 3, endCol - firstCol);
    } else if (bpp == 32 && endCol > firstCol) {
      Row32To555(d + (x + firstCol), s + firstCol * 4, endCol - firstCol);
    }
  }
  return lines;
}

}  // namespace qv
