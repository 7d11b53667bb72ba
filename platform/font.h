// The message font service: faces found through fontconfig, glyphs drawn with
// FreeType into 16-bit 5-5-5 surfaces with coverage blending.
#pragma once
#include <cstdint>
#include <vector>

namespace platform {

struct FontSpec {
  const char* sjisFace;  // e.g. "ＭＳ ゴシック" in Shift-JIS
  int height;            // negative: character height in pixels; positive: cell height
  int weight;            // 100..900
  bool fixedPitch;
};

// Returns a font id (> 0), or 0 when no usable face was found.
uint32_t FontCreate(const FontSpec& desc);
void FontRelease(uint32_t font);

struct FontMetrics { int ascent, descent, height; };
bool FontGetMetrics(uint32_t font, FontMetrics* out);
// Metrics of the font a fresh text DC holds before anything is selected.
FontMetrics DefaultFontMetrics();

// Draws one Shift-JIS character (1 or 2 bytes at text) with the top of its
// cell at (x, y) onto a bottom-up 5-5-5 surface, in colour 0x00BBGGRR, writing
// only inside the clip rectangle (right and bottom exclusive) and the surface.
// Returns the advance in pixels (0 for nothing drawable). Any thread.
int FontDrawChar(uint32_t font, uint16_t* pixels, int width, int height,
                 int x, int y, uint32_t colorRef, const char* text,
                 int clipLeft, int clipTop, int clipRight, int clipBottom);

// Host path of the face file a face name resolves to ("" when none): tests.
const char* FontResolveFace(const char* sjisFace);

// The coverage FontDrawChar blends for one character: rows top-down, one byte
// (0..255) per pixel, placed at (pen x + left, cell top + top).
struct GlyphCoverage {
  std::vector<uint8_t> coverage;
  int width = 0, rows = 0, left = 0, top = 0, advance = 0;
};
bool FontGetGlyph(uint32_t font, const char* text, GlyphCoverage* out);

// Looks for faces only in hostFolder (a game's own fonts, or a test's); nullptr
// goes back to the system's fonts. Fonts already created keep their faces.
bool FontUseFolder(const char* hostFolder);

// Reads the system's font configuration on a thread of its own, so that the
// first font made need not stop for it. Called before the engine starts.
void PrepareFonts();

// The display's vertical pixels per logical inch: 96 unless set.
int DisplayDpi();
void SetDisplayDpi(int dpi);

}  // namespace platform
