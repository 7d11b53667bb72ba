// Message layout: texts become cells at pen positions, with the register
// codes, the line-breaking rule and the speaker-name detection.
#include "engine/core/product.h"
#include "engine/text/layout.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/process.h"
#include "engine/save/records.h"
#include "platform/codepage.h"
#include "tests/support/support.h"

namespace {

using qv::PenSpec;
using qv::TextLayout;

struct Cell {
  int x, y;
  std::string text;  // UTF-8
  bool drawn;
  bool operator==(const Cell&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Cell& c) {
  return os << "(" << c.x << "," << c.y << " '" << c.text << "'" << (c.drawn ? "" : " blank") << ")";
}

// Pen at (100, 400), 10 pixels a cell, 20 a line.
constexpr PenSpec kPen{100, 400, 10, 20, 24};

std::string S(const std::string& utf8) { return platform::Utf8ToSjis(utf8.c_str()); }

std::unique_ptr<TextLayout> Lay(const std::string& sjis, PenSpec pen = kPen,
                                qv::TextRoutine routine = qv::kRoutineCharPutAnimeAutoRet) {
  auto out = std::make_unique<TextLayout>();
  qv::LayoutText(routine, sjis.c_str(), pen, out.get());
  return out;
}

std::vector<Cell> Cells(const TextLayout& l) {
  std::vector<Cell> v;
  for (int i = 0; i < l.cellCount; ++i)
    v.push_back({l.cells[i].x, l.cells[i].y, platform::SjisToUtf8(l.cells[i].bytes), l.cells[i].drawn != 0});
  return v;
}

std::string Repeat(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

class TextLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(&qv::g_game, 0, sizeof qv::g_game);
    std::memset(qv::g_persist.G, 0, sizeof qv::g_persist.G);
    std::memset(qv::g_speakers, 0, sizeof qv::g_speakers);
  }
  qvtest::BoxCapture boxes;
};

struct PositionCase {
  const char* name;
  std::string utf8;
  std::vector<Cell> cells;
};

TEST_F(TextLayoutTest, CellPositions) {
  const std::vector<PositionCase> cases = {
      {"plain cells", "あいう", {{100, 400, "あ", true}, {110, 400, "い", true}, {120, 400, "う", true}}},
      {"CR LF is one break", "あ\r\nい", {{100, 400, "あ", true}, {100, 420, "い", true}}},
      {"a lone LF breaks and keeps the next byte", "あ\nい", {{100, 400, "あ", true}, {100, 420, "い", true}}},
      {"full-width space advances without drawing", "あ　い",
       {{100, 400, "あ", true}, {110, 400, "　", false}, {120, 400, "い", true}}},
      {"single bytes pair up into cells", "ab c", {{100, 400, "ab", true}, {110, 400, " c", true}}},
      {"an odd last byte is a cell of its own", "abc", {{100, 400, "ab", true}, {110, 400, "c", true}}},
      {"a lone @ is dropped", "あ@xyい", {{100, 400, "あ", true}, {110, 400, "xy", true}, {120, 400, "い", true}}},
  };
  for (const auto& c : cases) {
    auto l = Lay(S(c.utf8));
    EXPECT_EQ(Cells(*l), c.cells) << c.name;
  }
  EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(TextLayoutTest, LineBreakingKeepsClosingMarksOnTheLine) {
  struct Case {
    const char* name;
    std::string tail;         // after 24 cells of "あ"
    std::vector<Cell> after;  // the cells from the 25th on
  };
  const std::vector<Case> cases = {
      {"a 25th cell goes to the next line", "い", {{100, 420, "い", true}}},
      {"。 and 」 stay on the full line", "。」い",
       {{340, 400, "。", true}, {350, 400, "」", true}, {100, 420, "い", true}}},
      {"each of the seven marks stays", "、！？）』",
       {{340, 400, "、", true}, {350, 400, "！", true}, {360, 400, "？", true}, {370, 400, "）", true},
        {380, 400, "』", true}}},
      {"an opening bracket does not", "「", {{100, 420, "「", true}}},
      {"an explicit break after a full line", "\r\nい", {{100, 440, "い", true}}},
  };
  for (const auto& c : cases) {
    auto l = Lay(S(Repeat("あ", 24) + c.tail));
    auto cells = Cells(*l);
    ASSERT_GE(cells.size(), 24u) << c.name;
    EXPECT_EQ(cells[23], (Cell{330, 400, "あ", true})) << c.name;
    EXPECT_EQ(std::vector<Cell>(cells.begin() + 24, cells.end()), c.after) << c.name;
  }
}

// After a full line, the next cell may be laid out by a code: a string
// register's first cell counts as the text's own would.
TEST_F(TextLayoutTest, TheNextCellOfAFullLineMayComeFromARegister) {
  struct Case {
    const char* name;
    const char* c1;           // string register 1 (UTF-8)
    const char* c2;           // string register 2
    std::string tail;         // after 24 cells of "あ"
    std::vector<Cell> after;  // the cells from the 25th on
  };
  const std::vector<Case> cases = {
      {"a register beginning with 。", "。え", "", "@C1",
       {{340, 400, "。", true}, {100, 420, "え", true}}},
      {"a register beginning otherwise", "え。", "", "@C1",
       {{100, 420, "え", true}, {110, 420, "。", true}}},
      {"an empty register lays out nothing", "", "」", "@C1@C2", {{340, 400, "」", true}}},
      {"a register past the registers", "", "", "@C101」", {{340, 400, "」", true}}},
      {"a dropped @ before the reference", "。", "", "@@C1", {{340, 400, "。", true}}},
      {"a register beginning with a line break", "\r\n。", "", "@C1", {{100, 440, "。", true}}},
      {"a number register's digit never stays", "", "", "@G1。", {{100, 420, "０", true}, {110, 420, "。", true}}},
  };
  for (const auto& c : cases) {
    std::strcpy(qv::g_game.C[1], S(c.c1).c_str());
    std::strcpy(qv::g_game.C[2], S(c.c2).c_str());
    auto cells = Cells(*Lay(S(Repeat("あ", 24) + c.tail)));
    ASSERT_GE(cells.size(), 24u) << c.name;
    EXPECT_EQ(std::vector<Cell>(cells.begin() + 24, cells.end()), c.after) << c.name;
  }
  // a register that ends a full line looks through the next reference too
  std::strcpy(qv::g_game.C[1], S(Repeat("え", 24)).c_str());
  std::strcpy(qv::g_game.C[2], S("？お").c_str());
  auto cells = Cells(*Lay(S("@C1@C2")));
  ASSERT_EQ(cells.size(), 26u);
  EXPECT_EQ(cells[24], (Cell{340, 400, "？", true}));
  EXPECT_EQ(cells[25], (Cell{100, 420, "お", true}));
  // a code without a number is dropped (with its message) and the cell after it decides
  cells = Cells(*Lay(S(Repeat("あ", 24) + "@C、")));
  ASSERT_EQ(cells.size(), 25u);
  EXPECT_EQ(cells[24], (Cell{340, 400, "、", true}));
  EXPECT_EQ(boxes.texts.size(), 1u);
}

TEST_F(TextLayoutTest, ExplicitBreakResetsTheCount) {
  auto l = Lay(S(Repeat("あ", 10) + "\r\n" + Repeat("い", 24) + "う"));
  auto cells = Cells(*l);
  ASSERT_EQ(cells.size(), 35u);
  EXPECT_EQ(cells[33], (Cell{330, 420, "い", true}));
  EXPECT_EQ(cells[34], (Cell{100, 440, "う", true}));
}

TEST_F(TextLayoutTest, WithoutCellsPerLineNothingBreaks) {
  PenSpec pen = kPen;
  pen.cellsPerLine = 0;
  auto l = Lay(S(Repeat("あ", 30)), pen, qv::kRoutineCharPutAnime);
  EXPECT_EQ(l->cellCount, 30);
  EXPECT_EQ(l->cells[29].x, 390);
  EXPECT_EQ(l->cells[29].y, 400);
}

TEST_F(TextLayoutTest, RegisterValuesAsFullWidthDigits) {
  struct Case {
    int32_t value;
    const char* shown;
  };
  const std::vector<Case> cases = {
      {7, "７"}, {0, "０"}, {-5, "０"}, {1234567890, "２３４５６７８９０"}, {1000000000, "０"},
      {987654321, "９８７６５４３２１"}, {100, "１００"}, {INT32_MIN, "０"},
  };
  for (const auto& c : cases) {
    qv::g_persist.G[7] = c.value;
    auto l = Lay(S("@G7"));
    EXPECT_EQ(platform::SjisToUtf8(l->shown), c.shown) << c.value;
  }
  qv::g_game.I[12] = 42;
  EXPECT_EQ(platform::SjisToUtf8(Lay(S("値は@I12です"))->shown), "値は４２です");
  EXPECT_EQ(platform::SjisToUtf8(Lay(S("@i12@g7"))->shown), "４２０");  // either letter case
  EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(TextLayoutTest, NumberFieldRules) {
  qv::g_persist.G[1] = 1;
  qv::g_persist.G[2] = 2;
  qv::g_game.I[3] = 3;
  struct Case {
    const char* utf8;
    const char* shown;
  };
  const std::vector<Case> cases = {
      {"@G1あ", "１あ"},     // a lead byte ends the field
      {"@G1@G2", "１２"},    // so does "@"
      {"@G12345", "０5"},    // four bytes at most: register 1234 (none, so 0), then "5"
      {"@I3xyz", "３"},      // later bytes of the run are consumed and ignored
      {"@G2\r\nい", "２い"},  // CR and LF belong to the run: consumed, no break
      {"@Gx", "１"},         // no digits: register 0 ... which holds 0
  };
  qv::g_persist.G[0] = 1;
  for (const auto& c : cases) {
    EXPECT_EQ(platform::SjisToUtf8(Lay(S(c.utf8))->shown), c.shown) << c.utf8;
  }
}

TEST_F(TextLayoutTest, DigitsBreakOnlyAtTheExactCount) {
  qv::g_persist.G[1] = 45;
  auto cells = Cells(*Lay(S(Repeat("あ", 23) + "@G1い")));
  ASSERT_EQ(cells.size(), 26u);
  EXPECT_EQ(cells[23], (Cell{330, 400, "４", true}));
  EXPECT_EQ(cells[24], (Cell{100, 420, "５", true}));
  EXPECT_EQ(cells[25], (Cell{110, 420, "い", true}));
  // a line held open by a closing mark breaks after it, before the digits
  cells = Cells(*Lay(S(Repeat("あ", 24) + "」@G1")));
  ASSERT_EQ(cells.size(), 27u);
  EXPECT_EQ(cells[24], (Cell{340, 400, "」", true}));
  EXPECT_EQ(cells[25], (Cell{100, 420, "４", true}));
}

TEST_F(TextLayoutTest, StringRegistersLayOutInPlace) {
  std::strcpy(qv::g_game.C[2], S("いろ　は").c_str());
  auto cells = Cells(*Lay(S("「@C2」")));
  EXPECT_EQ(cells, (std::vector<Cell>{{100, 400, "「", true},
                                      {110, 400, "い", true},
                                      {120, 400, "ろ", true},
                                      {130, 400, "　", false},
                                      {140, 400, "は", true},
                                      {150, 400, "」", true}}));
  // a register that fills the line looks past its end for a closing mark
  std::strcpy(qv::g_game.C[3], S(Repeat("え", 24)).c_str());
  cells = Cells(*Lay(S("@C3。お")));
  ASSERT_EQ(cells.size(), 26u);
  EXPECT_EQ(cells[24], (Cell{340, 400, "。", true}));
  EXPECT_EQ(cells[25], (Cell{100, 420, "お", true}));
  // a register number past the registers shows nothing
  EXPECT_EQ(Lay(S("あ@C101い"))->cellCount, 2);
}

TEST_F(TextLayoutTest, MissingNumbersShowTheRoutinesMessage) {
  struct Case {
    qv::TextRoutine routine;
    const char* code;
    const char* message;
  };
  const char* numberLineChar = "LineChar命令内の数値レジスタ表示のレジスタ番号が指定されていません";
  const char* stringLineChar = "LineChar命令内の文字列レジスタ表示のレジスタ番号が指定されていません";
  const char* autoRetr = "CharPutAnimeAutoRetr命令内の数値レジスタ表示のレジスタ番号が指定されていません";
  const char* autoRet = "CharPutAnimeAutoRet命令内の数値レジスタ表示のレジスタ番号が指定されていません";
  const std::vector<Case> cases = {
      {qv::kRoutineLineChar, "@G", numberLineChar},
      {qv::kRoutineLineChar, "@I", numberLineChar},
      {qv::kRoutineLineChar, "@C", stringLineChar},
      {qv::kRoutineCharPutAnime, "@G", "CharPutAnime命令内の数値レジスタ表示のレジスタ番号が指定されていません"},
      {qv::kRoutineCharPutAnime, "@I", numberLineChar},
      {qv::kRoutineCharPutAnime, "@C", stringLineChar},
      {qv::kRoutineCharPutAnimeAutoRet, "@G", autoRet},
      {qv::kRoutineCharPutAnimeAutoRet, "@I", autoRetr},
      {qv::kRoutineCharPutAnimeAutoRet, "@C", stringLineChar},
      {qv::kRoutineCharPutAnimeAutoRetr, "@G", autoRet},
      {qv::kRoutineCharPutAnimeAutoRetr, "@I", autoRetr},
      {qv::kRoutineCharPutAnimeAutoRetr, "@C", stringLineChar},
  };
  for (const auto& c : cases) {
    boxes.texts.clear();
    auto l = Lay(S(std::string(c.code) + "あ"), kPen, c.routine);
    ASSERT_EQ(boxes.texts.size(), 1u) << c.code;
    EXPECT_EQ(boxes.texts[0], c.message) << c.routine << c.code;
    EXPECT_EQ(boxes.titles[0], "エラー");
    EXPECT_EQ(Cells(*l), (std::vector<Cell>{{100, 400, "あ", true}})) << "the code is dropped, the text stays";
  }
  boxes.texts.clear();
  Lay(S("あ@G"));  // the text ends right after the code
  EXPECT_EQ(boxes.texts.size(), 1u);
}

TEST_F(TextLayoutTest, LongTextsAreCutAtTheTextRoom) {
  auto l = Lay(S(Repeat("あ", 3000)));
  EXPECT_EQ(l->cellCount, qv::kTextBytes / 2);
  // every code expands to a full register: the cells stop at the room of one text
  std::strcpy(qv::g_game.C[1], Repeat("ab", 63).c_str());
  l = Lay(Repeat("@C1", 1400));
  EXPECT_EQ(l->cellCount, qv::kMaxCells);
  EXPECT_LT(std::strlen(l->shown), static_cast<size_t>(qv::kShownBytes));
  // a text without its terminator within 4096 bytes stops there
  std::string unterminated(qv::kTextBytes, 'a');
  unterminated += "あいう";
  l = Lay(unterminated);
  EXPECT_EQ(l->cellCount, qv::kTextBytes / 2);
}

struct SpeakerCase {
  const char* name;
  std::string text;
  int entry;   // -1: none
  int length;  // bytes of the matched name
};

TEST_F(TextLayoutTest, SpeakerNameDetection) {
  auto setName = [](int e, const char* utf8) { std::strcpy(qv::g_speakers[e].name, S(utf8).c_str()); };
  setName(2, "ミナミ");
  setName(3, "ミナ");
  setName(5, "係員");
  const std::vector<SpeakerCase> cases = {
      {"a listed name", S("係員「はい」"), 5, 4},
      {"the first entry in order that begins the name", S("ミナミ「はい」"), 2, 6},
      {"an entry shorter than the scanned name matches its prefix", S("ミナです「はい」"), 3, 4},
      {"an entry longer than the scanned name does not", S("ミ「はい」"), -1, 0},
      {"an unknown name", S("ソウタ「はい」"), -1, 0},
      {"no name before the bracket", S("「はい」"), -1, 0},
      {"no bracket", S("係員です"), -1, 0},
      {"a bracket starting at byte 18", S("係員") + std::string(14, 'x') + S("「"), 5, 4},
      {"a bracket starting at byte 20 is too far", S("係員") + std::string(16, 'x') + S("「"), -1, 0},
  };
  for (const auto& c : cases) {
    int length = 0;
    EXPECT_EQ(qv::DetectSpeakerName(c.text.c_str(), &length), c.entry) << c.name;
    if (c.entry >= 0) {
      EXPECT_EQ(length, c.length) << c.name;
    }
  }
}

}  // namespace
