// The message font: one font selected into the display surface's DC, and the
// routine that draws one character cell with its drop shadow.
#pragma once
#include <cstdint>

#include "engine/graphics/surface.h"
#include "engine/save/records.h"

namespace qv {

// Makes the first message font (the bootstrap: 14, 800, 27, 28, "ＭＳ ゴシック",
// 100, the display surface's DC). previousObject is 0 when no font could be made.
FontRecord CreateMessageFont(int pointSize, int weight, int charPitch, int linePitch, const char* face,
                             int reserved, uint32_t textDc);
// Replaces the running font (always made with weight 600) and returns the new
// record. On failure previousObject is 0 and the running font stays in use.
FontRecord ChangeMessageFont(int pointSize, int weight, int charPitch, int linePitch, const char* face,
                             int reserved, FontRecord current);
// Puts the text DC's own font back and releases the font and its scratch surface.
void ReleaseMessageFont(FontRecord font);

// Draws one character cell with its top-left at (x, y) of dest: a black shadow
// at (+2, +2), the colour (0x00BBGGRR) on top. Changes nothing outside the work
// area (char pitch + 20) x (line pitch + 20) nor outside dest. Returns 1, or 0
// for an empty text.
int DrawGlyph(Surface dest, const FontRecord& font, int x, int y, uint32_t colorRef, const char* text);

// Draws Shift-JIS text with the font selected into dc, the top of its cells
// at y, transparently. Returns 1, or 0 when dc has no pixels or no font.
int TextOutOnDc(uint32_t dc, int x, int y, uint32_t colorRef, const char* text);
// The same, writing only inside the rectangle [left, right) x [top, bottom).
int TextOutClipped(uint32_t dc, int x, int y, uint32_t colorRef, const char* text, int left, int top, int right,
                   int bottom);

}  // namespace qv
