#include <climits>

#include "engine/core/errorbox.h"
#include "engine/graphics/gdi.h"
#include "engine/text/font.h"
#include "platform/codepage.h"
#include "platform/font.h"

namespace qv {

namespace {

// The font a DC holds before anything is selected: the system's 16-pixel
// font, made on first use and kept for the process's life.
uint32_t StockFontFace() {
  static const uint32_t font =
      platform::FontCreate(platform::FontSpec{J("ＭＳ ゴシック"), 16, 700, true});
  return font;
}

uint32_t DrawingFont(uint32_t selected) { return selected == kStockFont ? StockFontFace() : selected; }

}  // namespace

int TextOutClipped(uint32_t dc, int x, int y, uint32_t colorRef, const char* text, int left, int top, int right,
                   int bottom) {
  uint16_t* pixels;
  int width, height;
  if (!text || !DcPixels(dc, &pixels, &width, &height)) return 0;
  uint32_t font = DrawingFont(DcFont(dc));
  if (font == 0) return 0;
  while (*text) {
    int len = platform::IsSjisLead(static_cast<unsigned char>(*text)) && text[1] != 0 ? 2 : 1;
    char cell[3] = {text[0], len == 2 ? text[1] : '\0', '\0'};
    x += platform::FontDrawChar(font, pixels, width, height, x, y, colorRef, cell, left, top, right, bottom);
    text += len;
  }
  return 1;
}

int TextOutOnDc(uint32_t dc, int x, int y, uint32_t colorRef, const char* text) {
  return TextOutClipped(dc, x, y, colorRef, text, INT_MIN, INT_MIN, INT_MAX, INT_MAX);
}

}  // namespace qv
