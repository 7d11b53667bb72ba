// The message font service: faces found through fontconfig, glyphs drawn with
// FreeType into 16-bit 5-5-5 surfaces with coverage blending.
#pragma once
#include <cstdint>

namespace platform {

struct FontSpec {
  const char* sjisFace;  // e.g. "ＭＳ ゴシック" in Shift-JIS
  int height;            // negative: character height in pixels; positive: cell height
  int weight;            // 100..900
  bool fixedPitch;
};

// Returns a font id (> 0), or 0 when no usable face was found.
uint32_t FontCreate(const FontSpec& spec);
void FontRelease(uint32_t font);

struct FontMetrics { int ascent, descent, height; };
bool FontGetMetrics(uint32_t font, FontMetrics* out);
// Metrics of the font a fresh text DC holds before anything is selected.
FontMetrics DefaultFontMetrics();

// Draws one Shift-JIS character (1 or 2 bytes at text) with the top of its
// cell at (x, y) onto a bottom-up 5-5-5 surface, in colour 0x00BBGGRR, writing
// only inside the clip rectangle. Returns the advance in pixels.
int FontDrawChar(uint32_t font, uint16_t* pixels, int width, int height,
                 int x, int y, uint32_t colorRef, const char* text,
                 int clipLeft, int clipTop, int clipRight, int clipBottom);

// Host path of the face file a face name resolves to ("" when none): tests.
const char* FontResolveFace(const char* sjisFace);

}  // namespace platform
