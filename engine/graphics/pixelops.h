// The engine's own pixel routines on 16-bit 5-5-5 surfaces: keyed copies,
// masked characters, cross-fades, rule wipes, the block mosaic and the tinted
// streaks of the rain. Coordinates count from the top-left, y downwards.
// None keeps state or presents anything. Rectangles that reach outside a
// surface are clipped to every surface they touch; nothing is ever written
// outside a surface. Each returns 1 (0 when a surface has no pixel memory).
#pragma once
#include <cstdint>

#include "engine/graphics/surface.h"

namespace qv {

// Copies the w x h rectangle at (sx, sy) of src to (x, y) of dst. keyed == 1
// skips every source pixel equal to the rectangle's bottom-left pixel.
int BlitRect(const Surface& dst, int x, int y, int w, int h, const Surface& src, int sx, int sy, int keyed);

// Draws the w x h rectangle at (0, 0) of picture through the same rectangle
// of mask (its blue channel a, 0-31) onto (x, y) of dst; a <= 3 is transparent.
int DrawMaskedCharacter(int x, int y, int w, int h, const Surface& dst, const Surface& picture,
                        const Surface& mask);

// Draws picture's rectangle at (px, py) through mask's at (mx, my) onto (x, y)
// of dst; only mask weight 0 is transparent.
int DrawMasked(const Surface& dst, int x, int y, const Surface& picture, int px, int py, int w, int h,
               const Surface& mask, int mx, int my);

// dst(x, y) := (A * (255 - t) + B * t) >> 8 per channel, t clamped to 0-255.
int CrossBlend(const Surface& dst, int x, int y, const Surface& first, int fx, int fy, int w, int h,
               const Surface& second, int sx, int sy, int t);

// One step of a wipe from oldPic to newPic ordered by the rule picture's blue
// channel, at step value s (may be negative): dark rule pixels change first.
int RuleWipeStep(const Surface& dst, const Surface& newPic, const Surface& oldPic, const Surface& rule, int x,
                 int y, int w, int h, int s);

// Copies the 800 x 600 source as square blocks of 2, 4, 8, 16, 32, 40, 80 or
// 160 pixels (level 0-7), in whole bands counted from the bottom row; the top
// 600 mod size rows of dst keep what they held.
int Mosaic(const Surface& dst, const Surface& src, int level);

// Tints the pixels of a thickness-wide line towards colour (24-bit RGB, red in
// the low byte). Returns |y2 - y1|.
int DrawStreak(const Surface& s, uint32_t colour, int thickness, int x1, int y1, int x2, int y2);

}  // namespace qv
