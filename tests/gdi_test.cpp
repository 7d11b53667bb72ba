// Device-independent bits into a bitmap: every depth lands as 5-5-5 colour,
// clipped to the destination on every side, and rows the data does not hold
// leave the bitmap as it was. Copies between bitmaps, and surfaces made as
// copies of others.
#include "engine/graphics/gdi.h"

#include <gtest/gtest.h>

#include "engine/graphics/surface.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kDestW = 7, kDestH = 5, kSrcW = 5, kSrcH = 3;
constexpr uint16_t kUntouched = 0x1234;

// The source pixel (col, row from the top) as 5-5-5: every one different.
uint16_t SourceColour(int col, int row) { return static_cast<uint16_t>((col + 1) << 10 | (row + 1) << 5 | (col + row)); }

// Bottom-up rows of kSrcW pixels at bpp bits, each row padded to 4 bytes.
std::vector<uint8_t> SourceBits(int bpp) {
  const int stride = (kSrcW * bpp + 31) / 32 * 4;
  std::vector<uint8_t> bits(static_cast<size_t>(stride) * kSrcH, 0xEE);
  for (int row = 0; row < kSrcH; ++row) {
    uint8_t* line = bits.data() + static_cast<size_t>(kSrcH - 1 - row) * stride;
    for (int col = 0; col < kSrcW; ++col) {
      const uint16_t c = SourceColour(col, row);
      if (bpp == 16) {
        line[col * 2] = static_cast<uint8_t>(c);
        line[col * 2 + 1] = static_cast<uint8_t>(c >> 8 | 0x80);  // the top bit is not colour
      } else {
        uint8_t* px = line + col * (bpp / 8);
        px[0] = static_cast<uint8_t>((c & 31) << 3 | 7);  // the low three bits are dropped
        px[1] = static_cast<uint8_t>((c >> 5 & 31) << 3 | 7);
        px[2] = static_cast<uint8_t>((c >> 10 & 31) << 3 | 7);
      }
    }
  }
  return bits;
}

TEST(SetDIBitsToDevice, EveryDepthLandsClippedToTheBitmap) {
  struct Case {
    int bpp, x, y, w, h;
    size_t dropRows;  // rows cut off the end of the data: the source's top rows
  };
  const Case cases[] = {
      {16, 0, 0, kSrcW, kSrcH, 0}, {24, 1, 1, kSrcW, kSrcH, 0},  {32, 1, 1, kSrcW, kSrcH, 0},
      {16, -2, 0, kSrcW, kSrcH, 0}, {24, 4, 3, kSrcW, kSrcH, 0}, {32, -3, -1, 9, 9, 0},
      {16, 2, 1, 3, 2, 0},          {24, 0, 0, kSrcW, kSrcH, 1}, {16, -100000, 0, kSrcW, kSrcH, 0},
      {32, kDestW, 0, kSrcW, kSrcH, 0}};
  const uint32_t dc = qv::CreateCompatibleDc(qv::kWindowDc);
  qv::BitmapInfoHeader destHeader{40, kDestW, kDestH, 1, 16, 0, 0, 0, 0, 0, 0};
  uint16_t* pixels = nullptr;
  const uint32_t bitmap = qv::CreateDibSection(destHeader, &pixels);
  ASSERT_NE(bitmap, 0u);
  qv::SelectBitmap(dc, bitmap);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.bpp << " bits at " << c.x << "," << c.y << " " << c.w << "x" << c.h);
    for (int i = 0; i < kDestW * kDestH; ++i) pixels[i] = kUntouched;
    std::vector<uint8_t> bits = SourceBits(c.bpp);
    const size_t stride = bits.size() / kSrcH;
    qv::BitmapInfoHeader header{40, kSrcW, kSrcH, 1, static_cast<uint16_t>(c.bpp), 0, 0, 0, 0, 0, 0};
    const int lines = qv::SetDIBitsToDevice(dc, c.x, c.y, c.w, c.h, bits.data(),
                                            static_cast<uint32_t>(bits.size() - c.dropRows * stride), header);
    const int rowsGiven = std::min(c.h, kSrcH);
    EXPECT_EQ(lines, rowsGiven - static_cast<int>(c.dropRows));
    for (int y = 0; y < kDestH; ++y) {
      for (int x = 0; x < kDestW; ++x) {
        const int col = x - c.x, row = y - c.y;
        const bool lands = col >= 0 && col < std::min(c.w, kSrcW) && row >= 0 && row < rowsGiven &&
                           row >= static_cast<int>(c.dropRows);
        const uint16_t got = pixels[(kDestH - 1 - y) * kDestW + x];
        EXPECT_EQ(got, lands ? SourceColour(col, row) : kUntouched) << "at " << x << "," << y;
      }
    }
  }
  qv::DeleteDc(dc);
  qv::DeleteBitmap(bitmap);
}

// The 24- and 32-bit rows against the plain rule, at widths on both sides of
// every vector size and from odd first columns (clipped on the left).
TEST(SetDIBitsToDevice, WideRowsMatchThePlainRule) {
  constexpr int kWidth = 70;
  const uint32_t dc = qv::CreateCompatibleDc(qv::kWindowDc);
  qv::BitmapInfoHeader destHeader{40, kWidth, 1, 1, 16, 0, 0, 0, 0, 0, 0};
  uint16_t* pixels = nullptr;
  const uint32_t bitmap = qv::CreateDibSection(destHeader, &pixels);
  ASSERT_NE(bitmap, 0u);
  qv::SelectBitmap(dc, bitmap);
  uint32_t seed = 12345;
  std::vector<uint8_t> bits(kWidth * 4);
  for (uint8_t& b : bits) b = static_cast<uint8_t>((seed = seed * 1103515245 + 12345) >> 16);
  for (int bpp : {24, 32}) {
    for (int width : {1, 2, 7, 15, 16, 17, 31, 32, 33, 63, 64, 65, 70}) {
      for (int x : {0, -1, -5, 3}) {
        SCOPED_TRACE(::testing::Message() << bpp << " bits, " << width << " wide at " << x);
        std::fill(pixels, pixels + kWidth, kUntouched);
        qv::BitmapInfoHeader header{40, width, 1, 1, static_cast<uint16_t>(bpp), 0, 0, 0, 0, 0, 0};
        ASSERT_EQ(qv::SetDIBitsToDevice(dc, x, 0, width, 1, bits.data(), static_cast<uint32_t>(bits.size()), header),
                  1);
        for (int col = 0; col < kWidth; ++col) {
          const int src = col - x;
          uint16_t want = kUntouched;
          if (src >= 0 && src < width) {
            const uint8_t* px = bits.data() + src * (bpp / 8);
            want = static_cast<uint16_t>((px[2] >> 3) << 10 | (px[1] >> 3) << 5 | px[0] >> 3);
          }
          ASSERT_EQ(pixels[col], want) << "at column " << col;
        }
      }
    }
  }
  qv::DeleteDc(dc);
  qv::DeleteBitmap(bitmap);
}

// A bitmap selected into a DC of its own, every pixel numbered from base.
struct NumberedBitmap {
  uint32_t dc = 0, bitmap = 0;
  uint16_t* pixels = nullptr;
  int width = 0, height = 0;
  NumberedBitmap(int w, int h, uint16_t base) : width(w), height(h) {
    dc = qv::CreateCompatibleDc(qv::kWindowDc);
    qv::BitmapInfoHeader header{40, w, h, 1, 16, 0, 0, 0, 0, 0, 0};
    bitmap = qv::CreateDibSection(header, &pixels);
    qv::SelectBitmap(dc, bitmap);
    for (int i = 0; i < w * h; ++i) pixels[i] = static_cast<uint16_t>(base + i);
  }
  ~NumberedBitmap() {
    qv::DeleteDc(dc);
    qv::DeleteBitmap(bitmap);
  }
  // (x, y) from the top-left
  uint16_t& At(int x, int y) { return pixels[(height - 1 - y) * width + x]; }
};

// Copies land as a pixel-by-pixel copy from the source as it was before,
// clipped to both bitmaps, whole-width copies and copies within one bitmap in
// either direction included.
TEST(BitBlt, CopiesAsFromASnapshotOfTheSource) {
  struct Case {
    const char* what;
    int dstW, dstH, srcW, srcH;
    bool sameBitmap;
    int x, y, w, h, sx, sy;
  };
  const Case cases[] = {
      {"whole bitmap", 9, 6, 9, 6, false, 0, 0, 9, 6, 0, 0},
      {"whole width, some rows", 9, 6, 9, 6, false, 0, 2, 9, 3, 0, 1},
      {"whole width, clipped below", 9, 6, 9, 6, false, 0, 4, 9, 6, 0, 0},
      {"whole width, source rows clipped", 9, 6, 9, 6, false, 0, 0, 9, 6, 0, -2},
      {"whole width within one bitmap, downwards", 9, 6, 9, 6, true, 0, 2, 9, 4, 0, 0},
      {"whole width within one bitmap, upwards", 9, 6, 9, 6, true, 0, 0, 9, 4, 0, 2},
      {"part of the rows within one bitmap, downwards", 9, 6, 9, 6, true, 1, 2, 5, 4, 2, 1},
      {"part of the rows within one bitmap, upwards", 9, 6, 9, 6, true, 2, 0, 5, 4, 1, 2},
      {"narrower source", 9, 6, 5, 4, false, 0, 0, 9, 6, 0, 0},
      {"wider source", 5, 4, 9, 6, false, 0, 0, 9, 6, 0, 0},
      {"clipped on every side", 9, 6, 9, 6, false, -2, -1, 20, 20, 0, 0},
      {"nothing left", 9, 6, 9, 6, false, 9, 0, 4, 4, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NumberedBitmap dst(c.dstW, c.dstH, 0x1000);
    NumberedBitmap other(c.srcW, c.srcH, 0x2000);
    NumberedBitmap& src = c.sameBitmap ? dst : other;
    std::vector<uint16_t> before(src.pixels, src.pixels + src.width * src.height);
    std::vector<uint16_t> want(dst.pixels, dst.pixels + dst.width * dst.height);
    for (int j = 0; j < c.h; ++j) {
      for (int i = 0; i < c.w; ++i) {
        const int dx = c.x + i, dy = c.y + j, sx = c.sx + i, sy = c.sy + j;
        if (dx < 0 || dy < 0 || dx >= dst.width || dy >= dst.height) continue;
        if (sx < 0 || sy < 0 || sx >= src.width || sy >= src.height) continue;
        want[(dst.height - 1 - dy) * dst.width + dx] = before[(src.height - 1 - sy) * src.width + sx];
      }
    }
    qv::BitBlt(dst.dc, c.x, c.y, c.w, c.h, src.dc, c.sx, c.sy);
    EXPECT_EQ(std::vector<uint16_t>(dst.pixels, dst.pixels + dst.width * dst.height), want);
  }
}

// A copy holds the source's size and pixels and is its own memory after;
// a copy of a surface without pixels is all black.
TEST(CopySurface, HoldsTheSourceAsItWas) {
  qv::Surface source = qv::CreateSurface(qv::kWindowDc, 13, 7);
  ASSERT_NE(source.pixels, nullptr);
  for (int i = 0; i < 13 * 7; ++i) source.pixels[i] = static_cast<uint16_t>(i * 37);
  const std::vector<uint16_t> before(source.pixels, source.pixels + 13 * 7);
  qv::Surface copy = qv::CopySurface(source.dc, source);
  ASSERT_NE(copy.pixels, nullptr);
  EXPECT_EQ(copy.header.width, 13);
  EXPECT_EQ(copy.header.height, 7);
  std::fill(source.pixels, source.pixels + 13 * 7, uint16_t{0x7FFF});
  EXPECT_EQ(std::vector<uint16_t>(copy.pixels, copy.pixels + 13 * 7), before);
  uint16_t* pixels;
  int w, h;
  ASSERT_TRUE(qv::DcPixels(copy.dc, &pixels, &w, &h));
  EXPECT_EQ(pixels, copy.pixels);

  qv::Surface none{};
  none.header.width = 5;
  none.header.height = 3;
  qv::Surface black = qv::CopySurface(source.dc, none);
  ASSERT_NE(black.pixels, nullptr);
  EXPECT_EQ(std::vector<uint16_t>(black.pixels, black.pixels + 15), std::vector<uint16_t>(15, 0));
  qv::ReleaseSurface(black);
  qv::ReleaseSurface(copy);
  qv::ReleaseSurface(source);
}

}  // namespace
