// Device-independent bits into a bitmap: every depth lands as 5-5-5 colour,
// clipped to the destination on every side, and rows the data does not hold
// leave the bitmap as it was.
#include "engine/graphics/gdi.h"

#include <gtest/gtest.h>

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

}  // namespace
