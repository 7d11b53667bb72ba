// Device contexts and bitmaps as the drawing code uses them: 16-bit 5-5-5
// bitmaps with bottom-up rows, selected into device contexts addressed by
// 32-bit ids. The window's own DC sends what is copied into it to the window.
#pragma once
#include <cstdint>

namespace qv {

struct BitmapInfoHeader {
  uint32_t size;  // 40
  int32_t width;
  int32_t height;  // positive: rows bottom-up
  uint16_t planes;
  uint16_t bitCount;
  uint32_t compression;  // 0: BI_RGB
  uint32_t sizeImage;
  int32_t xPelsPerMeter, yPelsPerMeter;
  uint32_t clrUsed, clrImportant;
};
static_assert(sizeof(BitmapInfoHeader) == 40);

constexpr uint32_t kWindowDc = 1;

uint32_t CreateCompatibleDc(uint32_t dc);
void DeleteDc(uint32_t dc);
// A bitmap of header's size (always 16 bits per pixel), all pixels 0.
uint32_t CreateDibSection(const BitmapInfoHeader& header, uint16_t** pixels);
// A bitmap of header's size holding a copy of as many pixels from `from`.
uint32_t CreateDibSectionCopy(const BitmapInfoHeader& header, const uint16_t* from, uint16_t** pixels);
void DeleteBitmap(uint32_t bitmap);
// Selects bitmap into dc; returns the bitmap that was selected before (0: none).
uint32_t SelectBitmap(uint32_t dc, uint32_t bitmap);

// The font a fresh DC holds: the system's 16-pixel font.
constexpr uint32_t kStockFont = 0x40000;
// Selects font into dc; returns the font that was selected before (0: dc or
// font not valid, nothing changed).
uint32_t SelectFont(uint32_t dc, uint32_t font);
uint32_t DcFont(uint32_t dc);  // 0 when dc is not valid

// Pixels and size of what dc holds; false when it holds nothing.
bool DcPixels(uint32_t dc, uint16_t** pixels, int* width, int* height);

// Copies the w x h rectangle at (sx, sy) of src to (x, y) of dst, top-down
// coordinates, clipped to both bitmaps.
void BitBlt(uint32_t dst, int x, int y, int w, int h, uint32_t src, int sx, int sy);
// Fills a rectangle with black (the BLACKNESS raster operation).
void FillBlack(uint32_t dc, int x, int y, int w, int h);
// Draws bottom-up DIB rows of 16 (5-5-5), 24 or 32 bits per pixel into dc at
// (x, y), converted to 5-5-5 by dropping the low bits of each channel.
// Returns the number of lines drawn; 0 for formats it cannot draw.
int SetDIBitsToDevice(uint32_t dc, int x, int y, int w, int h, const uint8_t* bits, uint32_t bitsSize,
                      const BitmapInfoHeader& header);

}  // namespace qv
