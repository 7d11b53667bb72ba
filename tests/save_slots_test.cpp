// Save slots in-process: saving stamps and writes, deleting stays in memory,
// the dialogs' texts, and restoring a slot (screen, font, registers, music,
// script position), also from slots full of arbitrary bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "engine/core/errorbox.h"
#include "engine/graphics/scene.h"
#include "engine/media/music.h"
#include "engine/save/slots.h"
#include "engine/script/scenario.h"
#include "engine/text/font.h"
#include "engine/ui/restore.h"
#include "tests/save_fixture.h"
#include "tests/support/graphics_fixture.h"

namespace {

using savetest::SaveFileTest;

std::string S(const std::string& utf8) { return platform::Utf8ToSjis(utf8.c_str()); }
std::string U(const char* sjis) { return platform::SjisToUtf8(sjis); }

void SetLine(qv::GameState& g, int line, const std::string& utf8) {
  std::snprintf(g.saveText[line - 1], qv::kNameSize, "%s", S(utf8).c_str());
}

// 2001-04-01 10:00:00 is the simulated clock's local time at its origin.
TEST_F(SaveFileTest, SavingStampsTheSlotAndWritesTheFile) {
  platform::UseSimulatedClock(0);
  platform::SetSimulatedLocalTime(986119200 + 3 * 86400 + 5 * 3600 + 7 * 60 + 9);  // Wed 2001-04-04 15:07:09
  qv::g_game.I[10] = 1234;
  SetLine(qv::g_game, 1, "第一章");
  SetLine(qv::g_game, 3, "夜の駅");
  ASSERT_EQ(qv::SaveIntoSlot(4), 1);
  const qv::GameState& slot = qv::g_persist.records[4];
  EXPECT_EQ(slot.inUse, 1);
  EXPECT_EQ(slot.I[10], 1234);
  EXPECT_EQ(slot.saveTime.year, 2001);
  EXPECT_EQ(slot.saveTime.month, 4);
  EXPECT_EQ(slot.saveTime.day, 4);
  EXPECT_EQ(slot.saveTime.dayOfWeek, 3);
  EXPECT_EQ(slot.saveTime.hour, 15);
  EXPECT_EQ(slot.saveTime.minute, 7);
  EXPECT_EQ(slot.saveTime.second, 9);
  char caption[64];
  qv::SlotCaption(4, caption, sizeof caption);
  EXPECT_STREQ(caption, "2001/04/04 15:07");
  qv::SlotCaption(5, caption, sizeof caption);
  EXPECT_STREQ(caption, "NO DATA");
  EXPECT_EQ(U(qv::SlotLine(4, 1)), "第一章");
  EXPECT_EQ(U(qv::SlotLine(4, 3)), "夜の駅");
  EXPECT_STREQ(qv::SlotLine(5, 1), "");
  // the file holds the block as it is in memory
  std::vector<uint8_t> file = savetest::Bytes(qvtest::ReadFile(SavePath()));
  ASSERT_EQ(file.size(), savetest::kFileSize);
  auto decoded = savetest::NewState();
  uint8_t seed = 0;
  ASSERT_TRUE(qv::DecodeSaveFile(file, qvtest::kTestScrambleKey, decoded.get(), &seed));
  EXPECT_TRUE(savetest::SameBlock(*decoded, qv::g_persist));
}

TEST_F(SaveFileTest, DeletingKeepsTheBytesAndWritesNothing) {
  platform::UseSimulatedClock(0);
  qv::g_game.I[3] = 99;
  ASSERT_EQ(qv::SaveIntoSlot(0), 1);
  const std::string before = qvtest::ReadFile(SavePath());
  qv::DeleteSlot(0);
  EXPECT_EQ(qv::g_persist.records[0].inUse, 0);
  EXPECT_EQ(qv::g_persist.records[0].I[3], 99);
  EXPECT_EQ(qvtest::ReadFile(SavePath()), before);
  char caption[64];
  qv::SlotCaption(0, caption, sizeof caption);
  EXPECT_STREQ(caption, "NO DATA");
  // the next write stores the deletion
  ASSERT_EQ(qv::WritePersistentState(), 1);
  std::vector<uint8_t> file = savetest::Bytes(qvtest::ReadFile(SavePath()));
  auto decoded = savetest::NewState();
  uint8_t seed = 0;
  ASSERT_TRUE(qv::DecodeSaveFile(file, qvtest::kTestScrambleKey, decoded.get(), &seed));
  EXPECT_EQ(decoded->records[0].inUse, 0);
}

TEST_F(SaveFileTest, OutOfRangeSlotsAreRefused) {
  EXPECT_EQ(qv::SaveIntoSlot(-1), 0);
  EXPECT_EQ(qv::SaveIntoSlot(12), 0);
  qv::DeleteSlot(12);
  EXPECT_FALSE(qv::SlotInUse(12));
  EXPECT_FALSE(Exists("QVSave.dat"));
}

TEST_F(SaveFileTest, QuestionsAndHeaderTexts) {
  qv::GameState& s = qv::g_persist.records[6];
  s.inUse = 1;
  s.saveTime = {2003, 11, 0, 2, 8, 5, 0, 0};
  SetLine(s, 1, "一行目");
  SetLine(s, 2, "二行目");
  SetLine(s, 3, "三行目");
  char text[qv::kSlotTextSize];
  qv::OverwriteQuestion(6, text, sizeof text);
  EXPECT_EQ(U(text), "7番目には以前のセーブデータが存在します\n上書きしますか？");
  qv::DeleteQuestion(6, text, sizeof text);
  EXPECT_EQ(U(text), "二行目\n一行目　　三行目\n2003/11/02 08:05\n7番目のデータを削除します\nよろしいですか？");
  qv::DescriptionHeader(s, text, sizeof text);
  EXPECT_EQ(U(text), "一行目   三行目");
  // lines that fill their whole field without a terminator stay within it
  std::memset(s.saveText, 'x', sizeof s.saveText);
  qv::DescriptionHeader(s, text, sizeof text);
  EXPECT_EQ(std::string(text), std::string(255, 'x') + "   " + std::string(255, 'x'));
  EXPECT_EQ(std::strlen(qv::SlotLine(6, 2)), 255u);
  qv::DeleteQuestion(6, text, sizeof text);
  EXPECT_EQ(std::string(text).substr(0, 256), std::string(255, 'x') + "\n");
}

// Restoring: a game folder with pictures and a scenario on drive C:, the
// message font, and a slot that describes a scene.
constexpr uint16_t kGreen = 0x03E0, kRed = 0x7C00, kOpaque = 0x001F, kBlue = 0x001F, kWhite = 0x7FFF;

class RestoreTest : public qvtest::GraphicsFixture {
 protected:
  void SetUp() override {
    GraphicsFixture::SetUp();
    platform::SetWorkingFolder(dir.path);
    qvtest::WriteFile(dir / "bgm01", qvtest::OneNoteMidi(60, 4));  // the slot's piece
    std::memcpy(qv::g_profile.scriptKey, qvtest::kTestScriptKey, 7);
    std::memset(&qv::g_persist, 0, sizeof qv::g_persist);
    qv::g_persist.musicOn = 1;
    qv::ResetScenarioForTests();
    std::memset(qv::g_scriptPack.index, 0, sizeof qv::g_scriptPack.index);
    qv::g_scriptPack.data = platform::kInvalidFile;
    qv::SetInterpreterWindow(7);
    qvtest::MakeFolders(dir / "Script");
    qvtest::WriteFile(dir / "Script/R.dat", qvtest::ScenarioFromLines("*START\n!1\"first\"\n!2\"second\"\n"));
    AddPicture("bg", qvtest::SolidBmp16(800, 600, kGreen));
    AddPicture("chr", qvtest::SolidBmp16(800, 600, kRed));
    AddPicture("msk", qvtest::SolidBmp16(800, 600, kOpaque));
    AddPicture("eyes", qvtest::SolidBmp16(800, 600, kWhite));
    for (qv::Surface& s : qv::g_windowParts) Fill(s, 0);
    font_ = qv::CreateMessageFont(14, 800, 27, 28, qv::J("ＭＳ ゴシック"), 100, qv::g_pictures[0].dc);
    qv::g_game.font = font_;
    qv::StopMidi();
    boxes_ = std::make_unique<qvtest::BoxCapture>();  // over the fixture's backend
  }
  void TearDown() override {
    boxes_.reset();
    qv::ReleaseMessageFont(qv::g_game.font);
    qv::StopMidi();
    qv::SetInterpreterWindow(0);
    GraphicsFixture::TearDown();
  }

  // Slot 3: the character "chr" through "msk" at (100, 50) 200 x 300 over
  // "bg", the message window hidden, another font, registers, music and the
  // second message as the statement that was showing.
  qv::GameState& DescribeSlot() {
    qv::GameState& s = qv::g_persist.records[3];
    std::memset(&s, 0, sizeof s);
    s.inUse = 1;
    std::snprintf(s.scenarioName, sizeof s.scenarioName, "R.dat");
    std::snprintf(s.pictureName[2], qv::kNameSize, "bg");
    std::snprintf(s.pictureName[3], qv::kNameSize, "chr");
    std::snprintf(s.pictureName[4], qv::kNameSize, "msk");
    std::snprintf(s.pictureName[10], qv::kNameSize, "eyes");
    s.backgroundSurface = 2;
    s.scene.composedSurface = 1;
    s.scene.slots[0] = {1, 3, 4, 100, 50, 200, 300, qv::kNoBlink, 0, 0};
    s.messageWindowShown = 0;
    s.font = font_;
    s.font.pointSize = 18;
    std::snprintf(s.font.faceName, sizeof s.font.faceName, "%s", qv::J("ＭＳ Ｐゴシック"));
    s.I[5] = 77;
    s.C[3][0] = 'a';
    std::snprintf(s.midiName, sizeof s.midiName, "bgm01");
    s.midiState = 4;
    s.statementStart = 11;  // the second message
    s.scriptPosition = 999;
    return s;
  }
  const std::vector<std::string>& Boxes() const { return boxes_->texts; }
  qv::FontRecord font_{};
  std::unique_ptr<qvtest::BoxCapture> boxes_;
};

TEST_F(RestoreTest, ASlotComesBackAsItWasSaved) {
  DescribeSlot();
  qv::g_game.I[5] = 1;
  qv::g_game.messageWindowShown = 1;
  Fill(0, kBlue);
  ASSERT_EQ(qv::LoadSlot(3), 255);
  EXPECT_TRUE(Boxes().empty()) << Boxes()[0];
  EXPECT_EQ(qv::g_game.I[5], 77);
  EXPECT_EQ(qv::g_game.C[3][0], 'a');
  EXPECT_EQ(qv::g_game.messageWindowShown, 0);
  EXPECT_STREQ(qv::g_game.scenarioName, "R.dat");
  EXPECT_GT(qv::g_scriptLength, 0);
  EXPECT_EQ(qv::g_game.scriptPosition, 11);
  EXPECT_EQ(std::string(qv::g_scriptArea + 11, 3), "!2\"");
  EXPECT_EQ(qv::g_game.playTimeOrigin, platform::Now());
  // the font was made from the slot's values, and the slot holds the new record
  EXPECT_EQ(qv::g_game.font.pointSize, 18);
  EXPECT_NE(qv::g_game.font.previousObject, 0u);
  EXPECT_EQ(U(qv::g_game.font.faceName), "ＭＳ Ｐゴシック");
  EXPECT_EQ(std::memcmp(&qv::g_game.font, &qv::g_persist.records[3].font, sizeof qv::g_game.font), 0);
  // the scene was composed and revealed: character over background, no window frame
  EXPECT_EQ(At(0, 150, 100), kRed);
  EXPECT_EQ(At(0, 10, 10), kGreen);
  EXPECT_EQ(At(0, 700, 500), kGreen);
  EXPECT_EQ(WindowAt(150, 100), kRed);
  EXPECT_STREQ(qv::CurrentMidi(), "bgm01");
}

TEST_F(RestoreTest, TheWindowFrameComesBackWhenTheSlotShowedIt) {
  qv::GameState& s = DescribeSlot();
  s.messageWindowShown = 1;
  Fill(qv::g_windowParts[0], kWhite);
  Fill(qv::g_windowParts[1], 31);
  ASSERT_EQ(qv::LoadSlot(3), 255);
  EXPECT_EQ(At(0, 700, 500), kWhite);
}

TEST_F(RestoreTest, ABlinkingCharacterBlinksAgain) {
  DescribeSlot();
  std::snprintf(qv::g_blinks[1].picture, sizeof qv::g_blinks[1].picture, "chr");
  qv::g_blinks[1].frames = 3;
  qv::g_blinks[1].width = 20;
  qv::g_blinks[1].height = 10;
  qv::g_blinks[1].x = 120;
  qv::g_blinks[1].y = 60;
  ASSERT_EQ(qv::LoadSlot(3), 255);
  EXPECT_EQ(qv::g_blinkActive.load(), 1);
  EXPECT_EQ(qv::g_game.scene.blinkActive, 1);
  EXPECT_EQ(qv::g_game.scene.slots[0].blinkIndex, 1);
  EXPECT_EQ(At(3, 125, 65), kWhite);  // the open-eye frame, from surface 10, on the character
}

TEST_F(RestoreTest, MusicStaysOffWhenTheSettingIsOff) {
  DescribeSlot();
  qv::g_persist.musicOn = 0;
  ASSERT_EQ(qv::LoadSlot(3), 255);
  EXPECT_STREQ(qv::CurrentMidi(), "");
}

TEST_F(RestoreTest, AFreeSlotIsNotLoaded) {
  DescribeSlot().inUse = 0;
  qv::g_game.I[5] = 1;
  EXPECT_EQ(qv::LoadSlot(3), 0);
  EXPECT_EQ(qv::g_game.I[5], 1);
  EXPECT_EQ(qv::LoadSlot(12), 0);
}

TEST_F(RestoreTest, MissingNamesGetTheLoadersMessages) {
  qv::GameState& s = DescribeSlot();
  std::snprintf(s.scenarioName, sizeof s.scenarioName, "GONE.dat");
  std::snprintf(s.pictureName[5], qv::kNameSize, "nothere");
  ASSERT_EQ(qv::LoadSlot(3), 255);
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[0], "シナリオファイルがオープンできませんでした Script\\GONE.dat");
  EXPECT_EQ(Boxes()[1], "ＣＧファイル読み込み失敗しました nothere");
}

// Slots full of arbitrary bytes (what a damaged or foreign file may hold):
// restoring never crashes nor reads past a field (the sanitizer builds
// check), and leaves every text field terminated.
TEST_F(RestoreTest, ArbitrarySlotsRestoreSafely) {
  const struct {
    uint32_t seed;
    int32_t pointSize;
  } cases[] = {{1, 12}, {77, 0}, {2463534242u, 0x40000000}, {5, -30000}, {9, 2000}};
  for (const auto& [seed, pointSize] : cases) {
    qv::GameState& s = qv::g_persist.records[3];
    uint8_t* bytes = reinterpret_cast<uint8_t*>(&s);
    uint32_t x = seed;
    for (size_t i = 0; i < sizeof s; ++i) {
      x ^= x << 13;
      x ^= x >> 17;
      x ^= x << 5;
      bytes[i] = static_cast<uint8_t>(x);
    }
    s.inUse = 1;
    s.font.pointSize = pointSize;
    // every character and part drawn, from real surfaces, at whatever place and size the bytes say
    for (int i = 0; i < qv::kCharacterSlots; ++i) {
      s.scene.slots[i].active = 1;
      s.scene.slots[i].picture = 3 + i;
      s.scene.slots[i].mask = 4;
      s.scene.parts[i].active = 1;
      s.scene.parts[i].source = 2 + i;
    }
    s.backgroundSurface = 2;
    ASSERT_EQ(qv::LoadSlot(3), 255) << seed;
    EXPECT_EQ(qv::g_game.scriptPosition, qv::g_game.statementStart);
    EXPECT_EQ(qv::g_game.scenarioName[255], 0);
    EXPECT_EQ(qv::g_game.pictureName[17][254], 0);
    EXPECT_EQ(qv::g_game.midiName[255], 0);
    EXPECT_EQ(qv::g_game.C[100][127], 0);
    EXPECT_EQ(qv::g_game.callStack[31].scenario[255], 0);
    // the next message draws with whatever font record and cursor the slot brought
    qv::DrawGlyph(qv::g_pictures[0], qv::g_game.font, qv::g_game.textX, qv::g_game.textY, 0xFFFFFF, "A");
  }
}

}  // namespace
