// The message font: faces found for the engine's face names, glyph placement
// and blending, and the drop-shadowed character cell with its work area.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/errorbox.h"
#include "engine/graphics/gdi.h"
#include "engine/graphics/surface.h"
#include "engine/text/font.h"
#include "platform/font.h"
#include "tests/support/support.h"

namespace {

using qv::FontRecord;
using qv::Surface;

std::string FileName(const std::string& path) {
  std::error_code ec;
  return std::filesystem::canonical(path, ec).filename().string();
}

// Goes back to the system's fonts however the test ends.
struct FontFolderScope {
  explicit FontFolderScope(const std::string& folder) { ok = platform::FontUseFolder(folder.c_str()); }
  ~FontFolderScope() { platform::FontUseFolder(nullptr); }
  bool ok;
};

uint16_t Pattern(int x, int y) { return static_cast<uint16_t>(((x * 7 + y * 13) % 0x7FFF) | 0x0421); }

void Fill(const Surface& s, const std::function<uint16_t(int, int)>& f) {
  for (int y = 0; y < s.header.height; ++y)
    for (int x = 0; x < s.header.width; ++x) *qv::PixelAt(s, x, y) = f(x, y);
}

std::vector<uint16_t> Snapshot(const Surface& s) {
  return std::vector<uint16_t>(s.pixels, s.pixels + static_cast<size_t>(s.header.width) * s.header.height);
}

// Coverage of the glyph drawn with its cell's top-left at (ox, oy), at (x, y).
int CoverageAt(const platform::GlyphCoverage& g, int ox, int oy, int x, int y) {
  int gx = x - ox - g.left, gy = y - oy - g.top;
  if (gx < 0 || gy < 0 || gx >= g.width || gy >= g.rows) return 0;
  return g.coverage[static_cast<size_t>(gy) * g.width + gx];
}

int Red(uint16_t p) { return (p >> 10) & 31; }
int Green(uint16_t p) { return (p >> 5) & 31; }
int Blue(uint16_t p) { return p & 31; }

const char* Sjis(const char* utf8) { return qv::J(utf8); }

// ---- face resolution and sizes ------------------------------------------------

TEST(FontFaces, WindowsNamesResolveToIpaGothic) {
  struct Case {
    const char* face;
    const char* file;
  } cases[] = {
      {"ＭＳ ゴシック", "ipag.ttf"},
      {"MS Gothic", "ipag.ttf"},
      {"ＭＳ Ｐゴシック", "ipagp.ttf"},
      {"MS PGothic", "ipagp.ttf"},
  };
  for (const Case& c : cases) {
    std::string path = platform::FontResolveFace(Sjis(c.face));
    EXPECT_EQ(FileName(path), c.file) << c.face << " -> " << path;
  }
}

TEST(FontFaces, UnknownNamesStillGetAJapaneseFace) {
  for (const char* face : {"Arial", "MS UI Gothic", "", "no such face"}) {
    std::string path = platform::FontResolveFace(Sjis(face));
    ASSERT_FALSE(path.empty()) << face;
    EXPECT_EQ(path.find("DejaVu"), std::string::npos) << face << " -> " << path;
    std::string name = FileName(path);
    EXPECT_EQ(name.rfind("ipa", 0), 0u) << face << " -> " << path;
  }
}

TEST(FontFaces, AFolderOfFontsReplacesTheSystemFonts) {
  std::string ipa = std::filesystem::canonical(platform::FontResolveFace(Sjis("ＭＳ ゴシック"))).string();
  qvtest::TempDir dir;
  std::filesystem::copy_file(ipa, dir / "game-gothic.ttf");
  FontFolderScope scope(dir.path);
  ASSERT_TRUE(scope.ok);
  EXPECT_EQ(FileName(platform::FontResolveFace(Sjis("ＭＳ ゴシック"))), "game-gothic.ttf");
  EXPECT_EQ(FileName(platform::FontResolveFace(Sjis("Arial"))), "game-gothic.ttf");
}

TEST(FontFaces, NoJapaneseFaceMeansNoFont) {
  const char* dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  if (!std::filesystem::exists(dejavu)) GTEST_SKIP() << "no DejaVu Sans to stand for a Latin-only system";
  qvtest::TempDir dir;
  std::filesystem::copy_file(dejavu, dir / "DejaVuSans.ttf");
  FontFolderScope scope(dir.path);
  EXPECT_STREQ(platform::FontResolveFace(Sjis("ＭＳ ゴシック")), "");
  EXPECT_EQ(platform::FontCreate({Sjis("DejaVu Sans"), -19, 600, true}), 0u);
}

const char* const kLatinOnlyFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// In a folder holding a Latin-only face alone, the font wanted cannot be made;
// back on the system's fonts it can.
void ExpectNoFontInALatinFolderThenOneAgain(const platform::FontSpec& wanted) {
  {
    qvtest::TempDir dir;
    std::filesystem::copy_file(kLatinOnlyFace, dir / "DejaVuSans.ttf");
    FontFolderScope scope(dir.path);
    ASSERT_TRUE(scope.ok);
    EXPECT_EQ(platform::FontCreate(wanted), 0u);
  }
  uint32_t font = platform::FontCreate(wanted);
  EXPECT_NE(font, 0u);
  platform::FontRelease(font);
}

// Faces are matched once per family and weight: a change of fonts folder
// must match them again, both ways.
TEST(FontFaces, SwitchingFoldersMatchesTheSameFamilyAgain) {
  if (!std::filesystem::exists(kLatinOnlyFace)) GTEST_SKIP() << "no DejaVu Sans to stand for a Latin-only system";
  platform::FontSpec wanted{Sjis("ＭＳ ゴシック"), -19, 400, true};
  uint32_t before = platform::FontCreate(wanted);
  ASSERT_NE(before, 0u);
  platform::FontRelease(before);
  ExpectNoFontInALatinFolderThenOneAgain(wanted);
}

// The system's configuration read ahead on a thread of its own gives way to
// a fonts folder chosen while it reads, and going back finds the system's faces.
TEST(FontFaces, AFolderChosenWhileTheConfigurationIsReadAheadWins) {
  if (!std::filesystem::exists(kLatinOnlyFace)) GTEST_SKIP() << "no DejaVu Sans to stand for a Latin-only system";
  platform::PrepareFonts();
  ExpectNoFontInALatinFolderThenOneAgain({Sjis("ＭＳ ゴシック"), -19, 400, true});
}

TEST(FontSizes, NegativeHeightIsTheEmAndWeight600IsEmboldened) {
  uint32_t regular = platform::FontCreate({Sjis("ＭＳ ゴシック"), -19, 400, true});
  uint32_t bold = platform::FontCreate({Sjis("ＭＳ ゴシック"), -19, 600, true});
  ASSERT_NE(regular, 0u);
  ASSERT_NE(bold, 0u);
  platform::GlyphCoverage r, b;
  ASSERT_TRUE(platform::FontGetGlyph(regular, Sjis("あ"), &r));
  ASSERT_TRUE(platform::FontGetGlyph(bold, Sjis("あ"), &b));
  EXPECT_EQ(r.advance, 19);  // a full-width character of a fixed-pitch face is one em wide
  EXPECT_EQ(b.advance, 20);
  EXPECT_LE(r.rows, 19);
  // Synthetic bold covers at least what the regular glyph covers, one pixel wider.
  ASSERT_EQ(b.width, r.width + 1);
  ASSERT_EQ(b.rows, r.rows);
  EXPECT_EQ(b.left, r.left);
  int thicker = 0;
  for (int y = 0; y < r.rows; ++y)
    for (int x = 0; x < r.width; ++x) {
      int rc = r.coverage[y * r.width + x], bc = b.coverage[y * b.width + x];
      EXPECT_GE(bc, rc);
      thicker += bc > rc;
    }
  EXPECT_GT(thicker, 10);

  platform::FontMetrics m;
  ASSERT_TRUE(platform::FontGetMetrics(regular, &m));
  EXPECT_EQ(m.ascent + m.descent, m.height);
  EXPECT_GT(m.ascent, m.descent);
  EXPECT_GE(m.height, 19);
  EXPECT_LE(m.height, 21);
  platform::FontRelease(regular);
  platform::FontRelease(bold);
}

TEST(FontSizes, PositiveHeightIsTheCell) {
  uint32_t font = platform::FontCreate({Sjis("ＭＳ ゴシック"), 24, 400, true});
  ASSERT_NE(font, 0u);
  platform::FontMetrics m;
  ASSERT_TRUE(platform::FontGetMetrics(font, &m));
  EXPECT_NEAR(m.height, 24, 1);  // ascent and descent are rounded one by one
  platform::FontRelease(font);
  EXPECT_FALSE(platform::FontGetMetrics(font, &m));
}

// A released font's face is kept open for the next font of it: sized again,
// it draws as a face opened afresh would, whatever size it had before.
TEST(FontSizes, AFaceKeptFromAReleasedFontDrawsAsAFreshOne) {
  auto glyph = [](const platform::FontSpec& wanted, platform::GlyphCoverage* g, platform::FontMetrics* m) {
    uint32_t font = platform::FontCreate(wanted);
    ASSERT_NE(font, 0u);
    ASSERT_TRUE(platform::FontGetGlyph(font, Sjis("あ"), g));
    ASSERT_TRUE(platform::FontGetMetrics(font, m));
    platform::FontRelease(font);
  };
  const platform::FontSpec small{Sjis("ＭＳ ゴシック"), -19, 400, true}, large{Sjis("ＭＳ ゴシック"), 32, 700, true};
  platform::GlyphCoverage first, between, again;
  platform::FontMetrics firstMetrics, betweenMetrics, againMetrics;
  glyph(small, &first, &firstMetrics);
  glyph(large, &between, &betweenMetrics);
  glyph(small, &again, &againMetrics);
  EXPECT_NE(between.rows, first.rows);
  EXPECT_EQ(again.coverage, first.coverage);
  EXPECT_EQ(again.width, first.width);
  EXPECT_EQ(again.rows, first.rows);
  EXPECT_EQ(again.left, first.left);
  EXPECT_EQ(again.top, first.top);
  EXPECT_EQ(again.advance, first.advance);
  EXPECT_EQ(againMetrics.height, firstMetrics.height);
  EXPECT_EQ(againMetrics.ascent, firstMetrics.ascent);
}

TEST(FontSizes, TheDefaultFontIsTheSystemFont) {
  platform::FontMetrics m = platform::DefaultFontMetrics();
  EXPECT_EQ(m.ascent, 13);
  EXPECT_EQ(m.descent, 3);
  EXPECT_EQ(m.height, 16);
}

// ---- drawing one character ----------------------------------------------------

TEST(FontDrawChar, PlacesCoverageBottomUpAndKeepsToTheClip) {
  uint32_t font = platform::FontCreate({Sjis("ＭＳ ゴシック"), -19, 600, true});
  ASSERT_NE(font, 0u);
  platform::GlyphCoverage g;
  ASSERT_TRUE(platform::FontGetGlyph(font, Sjis("あ"), &g));
  constexpr int kW = 48, kH = 40, kX = 10, kY = 8, kClipRight = 20;
  std::vector<uint16_t> pixels(kW * kH, 0x1234 & 0x7FFF);
  auto at = [&](int x, int y) { return pixels[(kH - 1 - y) * kW + x]; };
  int advance = platform::FontDrawChar(font, pixels.data(), kW, kH, kX, kY, 0xFFFFFF, Sjis("あ"), 0, 0,
                                       kClipRight, kH);
  EXPECT_EQ(advance, g.advance);
  int full = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      int c = CoverageAt(g, kX, kY, x, y);
      if (x >= kClipRight || c == 0) {
        EXPECT_EQ(at(x, y), 0x1234 & 0x7FFF) << x << "," << y;
      } else if (c == 255) {
        EXPECT_EQ(at(x, y), 0x7FFF) << x << "," << y;
        ++full;
      }
    }
  EXPECT_GT(full, 5);
  platform::FontRelease(font);
}

TEST(FontDrawChar, FullCoverageGivesTheColourExactly) {
  uint32_t font = platform::FontCreate({Sjis("ＭＳ ゴシック"), -19, 600, true});
  ASSERT_NE(font, 0u);
  platform::GlyphCoverage g;
  ASSERT_TRUE(platform::FontGetGlyph(font, Sjis("■"), &g));
  struct Case {
    uint32_t colorRef;
    uint16_t pixel;
  } cases[] = {{0xFFFFFF, 0x7FFF}, {0x0000FF, 0x7C00}, {0x00FF00, 0x03E0}, {0xFF0000, 0x001F},
               {0x808080, 0x4210}, {0x000000, 0x0000}};
  constexpr int kW = 32, kH = 32;
  for (const Case& c : cases) {
    std::vector<uint16_t> pixels(kW * kH, 0x2A55);
    platform::FontDrawChar(font, pixels.data(), kW, kH, 4, 4, c.colorRef, Sjis("■"), 0, 0, kW, kH);
    int full = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        if (CoverageAt(g, 4, 4, x, y) == 255) {
          EXPECT_EQ(pixels[(kH - 1 - y) * kW + x], c.pixel) << std::hex << c.colorRef;
          ++full;
        }
    EXPECT_GT(full, 100);
  }
  platform::FontRelease(font);
}

TEST(FontDrawChar, DrawsOnOneThreadWhileFontsComeAndGoOnAnother) {
  uint32_t font = platform::FontCreate({Sjis("ＭＳ ゴシック"), -19, 600, true});
  ASSERT_NE(font, 0u);
  const char* texts[] = {Sjis("あ"), Sjis("漢"), Sjis("字"), Sjis("A")};
  std::vector<uint16_t> first(32 * 32, 0), again(32 * 32, 0);
  platform::FontDrawChar(font, first.data(), 32, 32, 0, 0, 0xFFFFFF, texts[0], 0, 0, 32, 32);
  std::thread drawer([&] {
    std::vector<uint16_t> pixels(32 * 32);
    for (int i = 0; i < 400; ++i)
      platform::FontDrawChar(font, pixels.data(), 32, 32, 0, 0, 0xFFFFFF, texts[i % 4], 0, 0, 32, 32);
    platform::FontDrawChar(font, again.data(), 32, 32, 0, 0, 0xFFFFFF, texts[0], 0, 0, 32, 32);
  });
  for (int i = 0; i < 20; ++i) {
    uint32_t other = platform::FontCreate({Sjis("ＭＳ Ｐゴシック"), -12 - i, 600, false});
    platform::GlyphCoverage g;
    EXPECT_TRUE(platform::FontGetGlyph(other, texts[i % 4], &g));
    platform::FontRelease(other);
  }
  drawer.join();
  EXPECT_EQ(again, first);
  platform::FontRelease(font);
}

// ---- the message font -----------------------------------------------------------

class MessageFont : public ::testing::Test {
 protected:
  void SetUp() override {
    display = qv::CreateSurface(qv::kWindowDc, 800, 600);
    dest = qv::CreateSurface(display.dc, 800, 600);
    ASSERT_NE(display.pixels, nullptr);
    ASSERT_NE(dest.pixels, nullptr);
    font = qv::CreateMessageFont(14, 800, 27, 28, Sjis("ＭＳ ゴシック"), 100, display.dc);
    ASSERT_NE(font.previousObject, 0u);
    ASSERT_TRUE(platform::FontGetGlyph(qv::DcFont(display.dc), Sjis("あ"), &glyph));
  }
  void TearDown() override {
    qv::ReleaseMessageFont(font);
    qv::ReleaseSurface(dest);
    qv::ReleaseSurface(display);
  }
  bool InWorkArea(int x, int y, int cx, int cy) const {
    return x >= cx && y >= cy && x < cx + font.charPitch + 20 && y < cy + font.linePitch + 20;
  }

  Surface display{}, dest{};
  FontRecord font{};
  platform::GlyphCoverage glyph;
};

TEST_F(MessageFont, StartUpRecord) {
  EXPECT_EQ(font.textDc, display.dc);
  EXPECT_EQ(font.previousObject, qv::kStockFont);
  EXPECT_DOUBLE_EQ(font.scale, 1.0);
  EXPECT_EQ(font.nominalWeight, 800);
  EXPECT_EQ(font.pointSize, 14);
  EXPECT_EQ(font.descent, platform::DefaultFontMetrics().descent);
  EXPECT_EQ(font.charPitch, 27);
  EXPECT_EQ(font.linePitch, 28);
  EXPECT_EQ(font.cellHeight, 16);
  EXPECT_STREQ(font.faceName, Sjis("ＭＳ ゴシック"));
  EXPECT_EQ(font.renderingMode, 0);
  EXPECT_EQ(font.reserved1, 100);
  EXPECT_EQ(glyph.advance, 20);  // -MulDiv(14, 96, 72) = -19, emboldened at weight 600
}

TEST_F(MessageFont, ShadowBlackColourOnTopOnlyInTheWorkArea) {
  const std::function<uint16_t(int, int)> backgrounds[] = {[](int, int) { return uint16_t{0}; }, Pattern};
  constexpr int kX = 100, kY = 50;
  for (const auto& background : backgrounds) {
    Fill(dest, background);
    ASSERT_EQ(qv::DrawGlyph(dest, font, kX, kY, 0xFFFFFF, Sjis("あ")), 1);
    int full = 0, shadow = 0;
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x) {
        uint16_t p = *qv::PixelAt(dest, x, y), before = background(x, y);
        int top = CoverageAt(glyph, kX, kY, x, y), under = CoverageAt(glyph, kX + 2, kY + 2, x, y);
        if (!InWorkArea(x, y, kX, kY)) {
          ASSERT_EQ(p, before) << "outside the work area at " << x << "," << y;
          ASSERT_EQ(top + under, 0) << "the glyph leaves the work area at " << x << "," << y;
        } else if (top == 255) {
          EXPECT_EQ(p, 0x7FFF) << x << "," << y;
          ++full;
        } else if (top == 0 && under == 255) {
          EXPECT_EQ(p, 0) << x << "," << y;
          ++shadow;
        } else if (top == 0 && under == 0) {
          EXPECT_EQ(p, before) << x << "," << y;
        } else if (top == 0) {  // partly covered shadow only darkens
          EXPECT_LE(Red(p), Red(before));
          EXPECT_LE(Green(p), Green(before));
          EXPECT_LE(Blue(p), Blue(before));
        }
      }
    EXPECT_GT(full, 10);
    EXPECT_GT(shadow, 5);
  }
}

TEST_F(MessageFont, TheTextDcGetsItsWorkAreaBack) {
  Fill(display, [](int x, int y) { return static_cast<uint16_t>((x ^ y) & 0x7FFF); });
  Fill(dest, Pattern);
  std::vector<uint16_t> displayBefore = Snapshot(display), destBefore = Snapshot(dest);
  ASSERT_EQ(qv::DrawGlyph(dest, font, 300, 400, 0x00FFFF, Sjis("漢")), 1);
  EXPECT_EQ(Snapshot(display), displayBefore);
  EXPECT_NE(Snapshot(dest), destBefore);
}

TEST_F(MessageFont, DrawingOnTheDisplayItselfKeepsTheRest) {
  Fill(display, Pattern);
  constexpr int kX = 200, kY = 300;
  ASSERT_EQ(qv::DrawGlyph(display, font, kX, kY, 0x0000FF, Sjis("あ")), 1);
  int changed = 0;
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      uint16_t p = *qv::PixelAt(display, x, y);
      if (!InWorkArea(x, y, kX, kY)) {
        ASSERT_EQ(p, Pattern(x, y)) << x << "," << y;
      } else if (CoverageAt(glyph, kX, kY, x, y) == 255) {
        EXPECT_EQ(p, 0x7C00);
      }
      changed += p != Pattern(x, y);
    }
  EXPECT_GT(changed, 20);
}

TEST_F(MessageFont, EmptyTextDrawsNothing) {
  Fill(dest, Pattern);
  Fill(display, [](int x, int) { return static_cast<uint16_t>(x); });
  std::vector<uint16_t> destBefore = Snapshot(dest), displayBefore = Snapshot(display);
  EXPECT_EQ(qv::DrawGlyph(dest, font, 10, 10, 0xFFFFFF, ""), 0);
  EXPECT_EQ(qv::DrawGlyph(display, font, 10, 10, 0xFFFFFF, ""), 0);
  EXPECT_EQ(Snapshot(dest), destBefore);
  EXPECT_EQ(Snapshot(display), displayBefore);
}

TEST_F(MessageFont, CellsCrossingTheEdgeAreClipped) {
  // A small destination: the work area reaches far past it on every side.
  Surface small = qv::CreateSurface(display.dc, 40, 30);
  struct Case {
    Surface* s;
    int x, y;
    bool visible;
  } cases[] = {{&dest, -10, -10, true}, {&dest, 790, 590, true}, {&dest, 780, -8, true},
               {&dest, -40, 300, false}, {&small, 30, 20, true},  {&small, -15, -15, true}};
  for (const Case& c : cases) {
    const Surface& s = *c.s;
    Fill(s, Pattern);
    Fill(display, [](int, int) { return uint16_t{0x0C63}; });
    ASSERT_EQ(qv::DrawGlyph(s, font, c.x, c.y, 0xFFFFFF, Sjis("あ")), 1);
    int changed = 0;
    for (int y = 0; y < s.header.height; ++y)
      for (int x = 0; x < s.header.width; ++x) {
        uint16_t p = *qv::PixelAt(s, x, y);
        if (!InWorkArea(x, y, c.x, c.y)) {
          ASSERT_EQ(p, Pattern(x, y)) << c.x << "," << c.y;
        }
        changed += p != Pattern(x, y);
      }
    EXPECT_EQ(changed > 0, c.visible) << c.x << "," << c.y;
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x) ASSERT_EQ(*qv::PixelAt(display, x, y), 0x0C63);
  }
  qv::ReleaseSurface(small);
}

TEST_F(MessageFont, ANarrowWorkAreaCutsTheCell) {
  // Pitches of 0 leave a 20 x 20 work area: the shadow reaches past it.
  font = qv::ChangeMessageFont(14, 500, 0, 0, Sjis("ＭＳ ゴシック"), 100, font);
  ASSERT_NE(font.previousObject, 0u);
  Fill(display, Pattern);
  constexpr int kX = 50, kY = 60;
  ASSERT_EQ(qv::DrawGlyph(display, font, kX, kY, 0xFFFFFF, Sjis("漢")), 1);
  int inside = 0;
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      bool in = x >= kX && y >= kY && x < kX + 20 && y < kY + 20;
      uint16_t p = *qv::PixelAt(display, x, y);
      if (!in) {
        ASSERT_EQ(p, Pattern(x, y)) << x << "," << y;
      }
      inside += in && p != Pattern(x, y);
    }
  EXPECT_GT(inside, 100);
}

// A change to the face and size the running font was made of keeps that font;
// any other size gets a font of its own.
TEST_F(MessageFont, ChangeKeepsTheRunningValuesAndSetsTheCell) {
  struct Case {
    int pointSize;
    int cellHeight;
  } cases[] = {{14, 16}, {20, 24}, {20, 24}, {10, 12}, {25, 30}, {12, 14}, {12, 14}, {14, 16}};
  int runningSize = 14;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pointSize);
    uint32_t before = qv::DcFont(display.dc);
    FontRecord changed = qv::ChangeMessageFont(c.pointSize, 500, 18, 24, Sjis("ＭＳ ゴシック"), 100, font);
    ASSERT_NE(changed.previousObject, 0u);
    EXPECT_EQ(changed.previousObject, qv::kStockFont);
    EXPECT_EQ(qv::DcFont(display.dc) == before, c.pointSize == runningSize);
    runningSize = c.pointSize;
    EXPECT_EQ(changed.textDc, display.dc);
    EXPECT_EQ(changed.scale, font.scale);
    EXPECT_EQ(changed.descent, font.descent);
    EXPECT_EQ(changed.renderingMode, font.renderingMode);
    EXPECT_EQ(changed.reserved0, font.reserved0);
    EXPECT_EQ(changed.nominalWeight, 500);
    EXPECT_EQ(changed.pointSize, c.pointSize);
    EXPECT_EQ(changed.charPitch, 18);
    EXPECT_EQ(changed.linePitch, 24);
    EXPECT_EQ(changed.cellHeight, c.cellHeight);
    platform::GlyphCoverage g;
    ASSERT_TRUE(platform::FontGetGlyph(qv::DcFont(display.dc), Sjis("あ"), &g));
    EXPECT_EQ(g.advance, (c.pointSize * 96 + 36) / 72 + 1) << c.pointSize;
    font = changed;
  }
}

TEST_F(MessageFont, AFailedChangeKeepsTheRunningFont) {
  const char* dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  if (!std::filesystem::exists(dejavu)) GTEST_SKIP() << "no DejaVu Sans to stand for a Latin-only system";
  qvtest::TempDir dir;
  std::filesystem::copy_file(dejavu, dir / "DejaVuSans.ttf");
  uint32_t running = qv::DcFont(display.dc);
  {
    FontFolderScope scope(dir.path);
    FontRecord failed = qv::ChangeMessageFont(20, 500, 18, 24, Sjis("ＭＳ ゴシック"), 100, font);
    EXPECT_EQ(failed.previousObject, 0u);
    EXPECT_EQ(failed.pointSize, font.pointSize);
    EXPECT_EQ(failed.charPitch, font.charPitch);
    EXPECT_EQ(qv::DcFont(display.dc), running);
    Fill(dest, [](int, int) { return uint16_t{0}; });
    EXPECT_EQ(qv::DrawGlyph(dest, failed, 10, 10, 0xFFFFFF, Sjis("あ")), 1);
    int full = 0;
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 80; ++x)
        if (CoverageAt(glyph, 10, 10, x, y) == 255) {
          EXPECT_EQ(*qv::PixelAt(dest, x, y), 0x7FFF);
          ++full;
        }
    EXPECT_GT(full, 10);
    font = failed;
  }
  qv::ReleaseMessageFont(font);
  EXPECT_EQ(qv::DcFont(display.dc), qv::kStockFont);
  font = qv::CreateMessageFont(14, 800, 27, 28, Sjis("ＭＳ ゴシック"), 100, display.dc);
  EXPECT_NE(font.previousObject, 0u);
}

TEST(MessageFontStart, NoJapaneseFaceLeavesPreviousObjectZero) {
  const char* dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  if (!std::filesystem::exists(dejavu)) GTEST_SKIP() << "no DejaVu Sans to stand for a Latin-only system";
  qvtest::TempDir dir;
  std::filesystem::copy_file(dejavu, dir / "DejaVuSans.ttf");
  FontFolderScope scope(dir.path);
  Surface display = qv::CreateSurface(qv::kWindowDc, 800, 600);
  FontRecord font = qv::CreateMessageFont(14, 800, 27, 28, Sjis("ＭＳ ゴシック"), 100, display.dc);
  EXPECT_EQ(font.previousObject, 0u);
  EXPECT_EQ(qv::DcFont(display.dc), qv::kStockFont);
  qv::ReleaseMessageFont(font);
  qv::ReleaseSurface(display);
}

TEST(MessageFontStart, AHighDpiDisplayKeepsTheCharacterHeight) {
  platform::SetDisplayDpi(120);
  Surface display = qv::CreateSurface(qv::kWindowDc, 800, 600);
  FontRecord font = qv::CreateMessageFont(14, 800, 27, 28, Sjis("ＭＳ ゴシック"), 100, display.dc);
  platform::SetDisplayDpi(96);
  ASSERT_NE(font.previousObject, 0u);
  EXPECT_DOUBLE_EQ(font.scale, 1.25);
  platform::GlyphCoverage g;
  ASSERT_TRUE(platform::FontGetGlyph(qv::DcFont(display.dc), Sjis("あ"), &g));
  uint32_t reference = platform::FontCreate({Sjis("ＭＳ ゴシック"), -19, 600, true});
  platform::GlyphCoverage r;
  ASSERT_TRUE(platform::FontGetGlyph(reference, Sjis("あ"), &r));
  EXPECT_EQ(g.coverage, r.coverage);
  EXPECT_EQ(g.advance, r.advance);
  platform::FontRelease(reference);
  qv::ReleaseMessageFont(font);
  qv::ReleaseSurface(display);
}

TEST(TextOut, AFreshDcDrawsWithItsOwnFont) {
  Surface s = qv::CreateSurface(qv::kWindowDc, 64, 32);
  ASSERT_EQ(qv::DcFont(s.dc), qv::kStockFont);
  EXPECT_EQ(qv::TextOutOnDc(s.dc, 0, 0, 0xFFFFFF, Sjis("あA")), 1);
  int lit = 0;
  for (int i = 0; i < 64 * 32; ++i) lit += s.pixels[i] != 0;
  EXPECT_GT(lit, 20);
  EXPECT_EQ(qv::TextOutOnDc(0, 0, 0, 0xFFFFFF, Sjis("あ")), 0);
  qv::ReleaseSurface(s);
}

}  // namespace
