// The pixel operations against values worked out by hand from their integer
// formulas, on chosen pixels.
#include "engine/graphics/pixelops.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "tests/support/test_surface.h"

namespace {

using qvtest::Rgb;
using qvtest::TestSurface;

constexpr uint16_t kWhite = 0x7FFF, kBlack = 0, kMagenta = 0x7C1F;

TEST(BlitRect, KeyedSkipsEveryPixelEqualToTheBottomLeftOne) {
  TestSurface src(8, 8), dst(8, 8, 0x1111);
  src.Paint([](int x, int y) { return (x + y) % 3 == 0 ? kMagenta : Rgb(x, y, 1); });
  src.Set(1, 4, 0xFC1F);  // magenta with bit 15 set: a different value
  // Source rectangle (1, 2) 5 x 4: bottom-left is (1, 5), which is magenta.
  ASSERT_EQ(src.Get(1, 5), kMagenta);
  EXPECT_EQ(qv::BlitRect(dst.s, 2, 1, 5, 4, src.s, 1, 2, 1), 1);
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 5; ++i) {
      const uint16_t v = src.Get(1 + i, 2 + j);
      EXPECT_EQ(dst.Get(2 + i, 1 + j), v == kMagenta ? 0x1111 : v) << i << "," << j;
    }
  EXPECT_EQ(dst.Get(2, 3), 0xFC1F);
  EXPECT_EQ(dst.Get(0, 0), 0x1111);
  EXPECT_EQ(dst.Get(7, 1), 0x1111);
}

TEST(BlitRect, UnkeyedCopiesEverythingIncludingTheKeyColour) {
  TestSurface src(4, 4, kMagenta), dst(4, 4, 0x2222);
  src.Set(2, 1, 0x0123);
  qv::BlitRect(dst.s, 0, 0, 3, 3, src.s, 1, 0, 0);
  EXPECT_EQ(dst.Get(0, 0), kMagenta);
  EXPECT_EQ(dst.Get(1, 1), 0x0123);
  EXPECT_EQ(dst.Get(3, 0), 0x2222);
  EXPECT_EQ(dst.Get(0, 3), 0x2222);
}

TEST(BlitRect, ClipsRectanglesReachingOutsideEitherSurface) {
  TestSurface src(6, 6), dst(5, 5, 0x3333);
  src.Paint([](int x, int y) { return Rgb(x, y, 7); });
  // Destination starts left of and above dst, and the rectangle runs past
  // the right and bottom edges of both surfaces.
  qv::BlitRect(dst.s, -2, -1, 40, 40, src.s, 0, 0, 0);
  EXPECT_TRUE(dst.GuardsIntact());
  EXPECT_TRUE(src.GuardsIntact());
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(dst.Get(x, y), x + 2 < 6 && y + 1 < 6 ? Rgb(x + 2, y + 1, 7) : 0x3333);
  // A source origin outside the source moves the destination along with it.
  dst.Fill(0x3333);
  qv::BlitRect(dst.s, 0, 0, 3, 3, src.s, -1, -1, 0);
  EXPECT_EQ(dst.Get(0, 0), 0x3333);
  EXPECT_EQ(dst.Get(1, 1), Rgb(0, 0, 7));
  EXPECT_EQ(dst.Get(2, 2), Rgb(1, 1, 7));
  EXPECT_TRUE(dst.GuardsIntact());
}

struct MaskCase {
  int weight;
  uint16_t character;  // DrawMaskedCharacter's result
  uint16_t masked;     // DrawMasked's result
};

// Destination white, picture (10, 20, 5): (D * (31 - a) + P * a) >> 5 per channel.
const MaskCase kMaskCases[] = {
    {0, kWhite, kWhite},
    {1, kWhite, Rgb(29, 29, 29)},
    {3, kWhite, Rgb(28, 29, 27)},
    {4, Rgb(27, 28, 26), Rgb(27, 28, 26)},
    {16, Rgb(19, 24, 17), Rgb(19, 24, 17)},
    {31, Rgb(10, 20, 5), Rgb(10, 20, 5)},
};

TEST(MaskedDrawing, WeightsFromTheMaskBlueChannel) {
  for (const MaskCase& c : kMaskCases) {
    SCOPED_TRACE(c.weight);
    TestSurface dst(6, 4, kWhite), pic(8, 8, Rgb(10, 20, 5)), mask(8, 8);
    // Red and green of the mask are ignored.
    mask.Fill(static_cast<uint16_t>(Rgb(31, 31, 0) | c.weight));
    qv::DrawMaskedCharacter(1, 1, 2, 2, dst.s, pic.s, mask.s);
    EXPECT_EQ(dst.Get(1, 1), c.character);
    EXPECT_EQ(dst.Get(2, 2), c.character);
    EXPECT_EQ(dst.Get(3, 1), kWhite);
    dst.Fill(kWhite);
    qv::DrawMasked(dst.s, 4, 2, pic.s, 3, 3, 2, 2, mask.s, 5, 5);
    EXPECT_EQ(dst.Get(4, 2), c.masked);
    EXPECT_EQ(dst.Get(5, 3), c.masked);
    EXPECT_EQ(dst.Get(3, 2), kWhite);
  }
}

// Rows whose mask is transparent but for one pixel, anywhere along a row
// wider than a vector: that pixel alone is drawn, exactly as on its own.
TEST(MaskedDrawing, ALonePixelInAWideRowIsDrawn) {
  constexpr int kW = 41, kRows = 6;
  const int columns[kRows] = {0, 17, 40, 39, 8, 32};
  TestSurface dst(kW, kRows, kWhite), pic(kW + 3, kRows + 2, Rgb(10, 20, 5)), mask(kW + 3, kRows + 2);
  for (int r = 0; r < kRows; ++r) mask.Set(columns[r] + 3, r + 2, static_cast<uint16_t>(kMaskCases[r].weight));
  qv::DrawMasked(dst.s, 0, 0, pic.s, 0, 0, kW, kRows, mask.s, 3, 2);
  for (int y = 0; y < kRows; ++y)
    for (int x = 0; x < kW; ++x)
      EXPECT_EQ(dst.Get(x, y), x == columns[y] ? kMaskCases[y].masked : kWhite) << x << "," << y;
  dst.Fill(kWhite);
  mask.Fill(0);
  for (int r = 0; r < kRows; ++r) mask.Set(columns[r], r, static_cast<uint16_t>(kMaskCases[r].weight));
  qv::DrawMaskedCharacter(0, 0, kW, kRows, dst.s, pic.s, mask.s);
  for (int y = 0; y < kRows; ++y)
    for (int x = 0; x < kW; ++x)
      EXPECT_EQ(dst.Get(x, y), x == columns[y] ? kMaskCases[y].character : kWhite) << x << "," << y;
  EXPECT_TRUE(dst.GuardsIntact());
}

TEST(MaskedDrawing, TakesPictureAndMaskAtTheirOwnOffsets) {
  TestSurface dst(4, 4, kBlack), pic(8, 8), mask(8, 8);
  pic.Paint([](int x, int y) { return Rgb(x, y, 0); });
  mask.Paint([](int x, int y) { return x == 6 && y == 1 ? 31 : 0; });
  // Only offset (1, 0) of the rectangle sees the opaque mask pixel (6, 1).
  qv::DrawMasked(dst.s, 0, 0, pic.s, 2, 3, 3, 3, mask.s, 5, 1);
  EXPECT_EQ(dst.Get(1, 0), Rgb(3, 3, 0));
  EXPECT_EQ(dst.Get(0, 0), kBlack);
  EXPECT_EQ(dst.Get(1, 1), kBlack);
  // The character form always reads picture and mask from their top-left.
  mask.Set(0, 0, 31);
  pic.Set(0, 0, kWhite);
  qv::DrawMaskedCharacter(2, 2, 2, 2, dst.s, pic.s, mask.s);
  EXPECT_EQ(dst.Get(2, 2), kWhite);
  EXPECT_EQ(dst.Get(3, 3), kBlack);
}

TEST(MaskedDrawing, ClipsAtTheDestinationEdges) {
  TestSurface dst(4, 4, kBlack), pic(8, 8, kWhite), mask(8, 8, 31);
  qv::DrawMaskedCharacter(-2, 2, 8, 8, dst.s, pic.s, mask.s);
  EXPECT_TRUE(dst.GuardsIntact());
  EXPECT_EQ(dst.Get(0, 2), kWhite);
  EXPECT_EQ(dst.Get(3, 3), kWhite);
  EXPECT_EQ(dst.Get(0, 1), kBlack);
}

struct BlendCase {
  uint16_t a, b;
  int t;
  uint16_t result;
};

const BlendCase kBlendCases[] = {
    {kWhite, kBlack, 0, 0x7BDE},           // every channel one step darker
    {Rgb(1, 0, 31), kWhite, 0, Rgb(0, 0, 30)},
    {kBlack, kWhite, 255, 0x7BDE},
    {kWhite, kBlack, 128, Rgb(15, 15, 15)},  // 31 * 127 >> 8
    {Rgb(31, 0, 10), Rgb(0, 31, 20), 100, Rgb(18, 12, 13)},
    {kBlack, kWhite, 400, 0x7BDE},  // weights beyond 255 are held at 255
    {kWhite, kBlack, -5, 0x7BDE},
};

TEST(CrossBlend, MixesWithWeightsSummingTo255) {
  for (const BlendCase& c : kBlendCases) {
    SCOPED_TRACE(c.t);
    TestSurface dst(5, 5, 0x1234), a(6, 6, c.a), b(7, 7, c.b);
    qv::CrossBlend(dst.s, 1, 2, a.s, 3, 0, 2, 2, b.s, 0, 4, c.t);
    EXPECT_EQ(dst.Get(1, 2), c.result);
    EXPECT_EQ(dst.Get(2, 3), c.result);
    EXPECT_EQ(dst.Get(0, 2), 0x1234);
    EXPECT_EQ(dst.Get(1, 4), 0x1234);
  }
}

TEST(CrossBlend, PairsPixelsAtTheSameOffsetAndClips) {
  TestSurface dst(10, 10), a(10, 10), b(10, 10);
  a.Paint([](int x, int y) { return Rgb(x, y, 0); });
  b.Paint([](int x, int y) { return Rgb(0, x, y); });
  // Second source runs off its bottom edge after 3 rows.
  qv::CrossBlend(dst.s, 0, 0, a.s, 2, 1, 5, 5, b.s, 4, 7, 255);
  EXPECT_TRUE(dst.GuardsIntact());
  EXPECT_EQ(dst.Get(0, 0), Rgb(0, 3, 6));  // b(4, 7) * 255 >> 8
  EXPECT_EQ(dst.Get(1, 2), Rgb(0, 4, 8));  // b(5, 9)
  EXPECT_EQ(dst.Get(1, 3), 0);
}

TEST(RuleWipeStep, ZonesAroundTheStepValue) {
  struct Case {
    int s, ruleBlue;
    uint16_t result;  // old black, new white
  };
  const Case cases[] = {
      {239, 31, Rgb(25, 25, 25)},  // T 248: f 45, 31 * 210 >> 8
      {239, 30, 0x7BDE},           // T 240: f 5, 31 * 250 >> 8
      {239, 29, kWhite},           // T 232 <= s: new picture
      {239, 0, kWhite},
      {-33, 0, Rgb(10, 10, 10)},   // T 0: f 165, 31 * 90 >> 8
      {-33, 2, Rgb(1, 1, 1)},      // T 16: f 245, 31 * 10 >> 8
      {-33, 3, kBlack},            // T 24 > s + 50: old picture
      {15, 1, kWhite},
      {-100, 0, kBlack},           // far before the front: old everywhere
      {300, 31, kWhite},           // far past it: new everywhere
      {207, 31, Rgb(6, 6, 6)},     // T 248: f 205, 31 * 50 >> 8
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.s << "/" << c.ruleBlue);
    TestSurface dst(4, 4, 0x1234), nw(4, 4, kWhite), old(4, 4, kBlack), rule(4, 4, 0);
    rule.Set(2, 1, static_cast<uint16_t>(Rgb(31, 0, 0) | c.ruleBlue));
    qv::RuleWipeStep(dst.s, nw.s, old.s, rule.s, 1, 1, 2, 2, c.s);
    EXPECT_EQ(dst.Get(2, 1), c.result);
    EXPECT_EQ(dst.Get(0, 0), 0x1234);
  }
}

TEST(Mosaic, BandsFromTheBottomLeaveTheTopRemainder) {
  TestSurface src(800, 600), dst(800, 600, 0x1234);
  src.Paint([](int x, int y) { return (x * 7 + y * 13) & 0x7FFF; });
  const uint16_t kept = 0x1234;
  struct Case {
    int level, size, keptRows;
  };
  for (const Case c : {Case{0, 2, 0}, Case{3, 16, 8}, Case{4, 32, 24}, Case{5, 40, 0}, Case{6, 80, 40},
                       Case{7, 160, 120}}) {
    SCOPED_TRACE(c.level);
    dst.Fill(kept);
    EXPECT_EQ(qv::Mosaic(dst.s, src.s, c.level), 1);
    if (c.keptRows > 0) {
      EXPECT_EQ(dst.Get(5, c.keptRows - 1), kept);
    }
    for (int y : {0, c.keptRows, 599, 599 - c.size, 600 - c.size, 300})
      for (int x : {0, c.size - 1, c.size, 799}) {
        if (y < c.keptRows) continue;
        const int bandBottom = 599 - (599 - y) / c.size * c.size;
        EXPECT_EQ(dst.Get(x, y), src.Get(x / c.size * c.size, bandBottom)) << x << "," << y;
      }
  }
  dst.Fill(kept);
  qv::Mosaic(dst.s, src.s, 7);
  for (int x = 0; x < 800; x += 37) EXPECT_EQ(dst.Get(x, 119), kept);
  EXPECT_EQ(dst.Get(0, 120), src.Get(0, 279));
  EXPECT_EQ(dst.Get(0, 280), src.Get(0, 439));
  EXPECT_EQ(qv::Mosaic(dst.s, src.s, 8), 0);
}

TEST(DrawStreak, TintsTowardsTheColourWithRedInTheLowByte) {
  struct Case {
    uint16_t pixel;
    uint32_t colour;
    uint16_t result;
  };
  const Case cases[] = {
      {kBlack, 0xFFFFFF, Rgb(7, 7, 7)},          // (31 * 62) >> 8
      {kWhite, 0xFFFFFF, 0x7BDE},                // (31 * 193) >> 8 = 23, + 7
      {kBlack, 0x0000FF, Rgb(7, 0, 0)},
      {kBlack, 0xC8C8C8, Rgb(6, 6, 6)},          // 200 >> 3 = 25
      {Rgb(16, 8, 4), 0x000000, Rgb(12, 6, 3)},
  };
  for (const Case& c : cases) {
    TestSurface s(3, 3, c.pixel);
    qv::DrawStreak(s.s, c.colour, 1, 1, 1, 1, 1);
    EXPECT_EQ(s.Get(1, 1), c.result) << std::hex << c.colour;
    EXPECT_EQ(s.Get(0, 1), c.pixel);
  }
  TestSurface twice(3, 3);
  qv::DrawStreak(twice.s, 0xFFFFFF, 1, 0, 0, 0, 0);
  qv::DrawStreak(twice.s, 0xFFFFFF, 1, 0, 0, 0, 0);
  EXPECT_EQ(twice.Get(0, 0), Rgb(12, 12, 12));  // (7 * 193 >> 8) + 7
}

TEST(DrawStreak, VerticalStreakClippedAtTheTop) {
  TestSurface s(800, 600);
  EXPECT_EQ(qv::DrawStreak(s.s, 0xFFFFFF, 2, 10, -50, 10, 20), 70);
  const uint16_t tinted = Rgb(7, 7, 7);
  for (int y = 0; y < 25; ++y)
    for (int x = 8; x < 14; ++x) EXPECT_EQ(s.Get(x, y), (x == 10 || x == 11) && y <= 20 ? tinted : 0) << x << "," << y;
  EXPECT_TRUE(s.GuardsIntact());
}

// A vertical streak tints each pixel of its band once, whichever end comes
// first, clipped on every side.
TEST(DrawStreak, VerticalBandsClippedOnEverySide) {
  struct Case {
    int thickness, x, y1, y2;
  };
  const Case cases[] = {{1, 0, 0, 29}, {2, 39, 5, 10},  {2, -1, 3, 8},    {3, 20, 25, 40},
                        {2, 7, 12, 4}, {1, 9, 6, 6},    {0, 9, 2, 20},    {2, 40, 0, 29},
                        {2, -2, 0, 29}, {4, 30, -9, -1}, {5, 36, -100, 100}};
  const uint16_t tinted = Rgb(7, 7, 7);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.thickness << " wide at " << c.x << " from " << c.y1 << " to " << c.y2);
    TestSurface s(40, 30);
    EXPECT_EQ(qv::DrawStreak(s.s, 0xFFFFFF, c.thickness, c.x, c.y1, c.x, c.y2), std::abs(c.y2 - c.y1));
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) {
        const bool in = x >= c.x && x < c.x + c.thickness && y >= std::min(c.y1, c.y2) && y <= std::max(c.y1, c.y2);
        ASSERT_EQ(s.Get(x, y), in ? tinted : 0) << x << "," << y;
      }
    EXPECT_TRUE(s.GuardsIntact());
  }
}

TEST(DrawStreak, BresenhamFromTheLeftOrTopEnd) {
  const int expectedY[] = {0, 0, 1, 1, 1, 1, 2, 2, 2, 3, 3};  // (0, 0) to (10, 3)
  for (bool reversed : {false, true}) {
    TestSurface s(12, 6);
    if (reversed)
      qv::DrawStreak(s.s, 0xFFFFFF, 2, 10, 3, 0, 0);
    else
      qv::DrawStreak(s.s, 0xFFFFFF, 2, 0, 0, 10, 3);
    for (int x = 0; x <= 10; ++x)
      for (int y = 0; y < 6; ++y) {
        const bool covered = y == expectedY[x] || y == expectedY[x] + 1;
        EXPECT_EQ(s.Get(x, y), covered ? Rgb(7, 7, 7) : 0) << reversed << " " << x << "," << y;
      }
  }
  // Mostly vertical, drawn from the top end: x steps towards the bottom end's x.
  const int expectedX[] = {4, 4, 3, 3, 3, 3, 2, 2, 2, 1, 1};  // (4, 0) to (1, 10)
  TestSurface v(6, 12);
  qv::DrawStreak(v.s, 0xFFFFFF, 1, 1, 10, 4, 0);
  for (int y = 0; y <= 10; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(v.Get(x, y), x == expectedX[y] ? Rgb(7, 7, 7) : 0) << x << "," << y;
}

}  // namespace
