// The statement loop: numbered-command syntax and its two invalid paths,
// the built-in statements, resume points, halting, the command table.
#include "engine/core/product.h"
#include "engine/script/interpreter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <thread>

#include "engine/core/input.h"
#include "engine/core/process.h"
#include "engine/graphics/surface.h"
#include "engine/save/records.h"
#include "engine/script/arguments.h"
#include "engine/script/command_table.h"
#include "engine/script/scenario.h"
#include "engine/text/font.h"
#include "platform/clock.h"
#include "platform/trace.h"
#include "tests/support/script_fixture.h"

namespace {

using qvtest::Sjis;
using qvtest::Utf8;

class Interpreter : public qvtest::ScriptFixture {
 protected:
  void TearDown() override {
    for (int i : {qv::kSceneSurface, qv::kDisplaySurface}) {
      if (qv::g_pictures[i].pixels) qv::ReleaseSurface(qv::g_pictures[i]);
      qv::g_pictures[i] = qv::Surface{};
    }
    if (qv::g_game.font.previousObject) qv::ReleaseMessageFont(qv::g_game.font);
    ScriptFixture::TearDown();
  }
  // Real display and scene surfaces and the message font, so that name plates are drawn.
  void MakeScreen() {
    qv::g_pictures[qv::kDisplaySurface] = qv::CreateSurface(qv::kWindowDc, 800, 600);
    qv::g_pictures[qv::kSceneSurface] = qv::CreateSurface(qv::g_pictures[0].dc, 800, 600);
    qv::g_game.font = qv::CreateMessageFont(14, 800, 27, 28, Sjis("ＭＳ ゴシック").c_str(), 100, qv::g_pictures[0].dc);
    ASSERT_NE(qv::g_game.font.previousObject, 0u);
  }
  // The distinct colours inside the name plate's rectangle of the display surface.
  static std::set<uint16_t> PlateColours() {
    std::set<uint16_t> colours;
    for (int y = 413; y < 453; ++y)
      for (int x = 108; x < 308; ++x) colours.insert(*qv::PixelAt(qv::g_pictures[0], x, y));
    return colours;
  }
  static uint16_t To555(uint32_t colorRef) {
    return static_cast<uint16_t>(((colorRef & 0xF8) << 7) | ((colorRef >> 6) & 0x3E0) | ((colorRef >> 19) & 0x1F));
  }
  void AddSpeaker(int slot, const char* utf8Name, int r, int g, int b) {
    std::string name = Sjis(utf8Name);
    std::strcpy(qv::g_speakers[slot].name, name.c_str());
    qv::g_speakers[slot].red = r;
    qv::g_speakers[slot].green = g;
    qv::g_speakers[slot].blue = b;
  }
  // Every message wait passes at once.
  void SkipEverything() {
    qv::g_input.skipMode.store(1);
    qv::g_persist.skipUnread = 1;
  }
};

TEST_F(Interpreter, NumberedCommandSyntax) {
  struct Case {
    const char* source;
    int32_t i1;
  } cases[] = {
      {"53(@I1,7)\n", 7},
      {"53 (@I1,7)\n", 7},                         // the number token "53 " reads as 53
      {"  \t\r\n53(@I1,8)", 8},                    // white space between statements
      {"53(@I1, 9)\n", 9},                         // atoi skips the space of the argument
      {"; 53(@I1,1)\r\n/ x\r\n53(@I1,2)\r\n", 2},  // comments run to the CR
  };
  for (const Case& c : cases) {
    std::memset(qv::g_game.I, 0, sizeof qv::g_game.I);
    Load(c.source);
    EXPECT_EQ(Run(), qv::kStepHalted) << c.source;
    EXPECT_EQ(qv::g_game.I[1], c.i1) << c.source;
  }
  EXPECT_TRUE(Errors().empty());
}

TEST_F(Interpreter, InvalidStatementsHaltWithTheirMessage) {
  struct Case {
    const char* source;
    const char* message;
  } cases[] = {
      {"hello world\n53(@I1,1)\n53(@I2,2)\n", "01 無効な文字列があります hello world\n53(@I1,1)"},
      {"ab,cd\n53(@I1,1)\n", "01 無効な文字列があります abcd"},
      {"7(1)\n53(@I1,1)\n", "無効な文字列があります 1)"},
      {"37(1)\n53(@I1,1)\n", "無効な文字列があります 1)"},
      {"58(x,y)\n53(@I1,1)\n", "無効な文字列があります x,y)"},
      {"77()\n53(@I1,1)\n", "無効な文字列があります )"},
      {"24(1)\n53(@I1,1)\n", "無効な文字列があります 1)"},
      {"65(1)\n53(@I1,1)\n", "無効な文字列があります 1)"},
      {"-1(1)\n53(@I1,1)\n", "無効な文字列があります 1)"},
      {"101(1)\n53(@I1,1)\n", "無効な文字列があります 1)"},
  };
  for (const Case& c : cases) {
    std::memset(qv::g_game.I, 0, sizeof qv::g_game.I);
    size_t before = Errors().size();
    Load(c.source);
    EXPECT_EQ(Run(), qv::kStepHalted) << c.source;
    ASSERT_EQ(Errors().size(), before + 1) << c.source;
    EXPECT_EQ(Errors().back(), c.message);
    EXPECT_EQ(qv::g_game.I[1], 0) << c.source;
    EXPECT_EQ(qv::g_game.I[2], 0) << c.source;
    // The halt stays: nothing more runs from the NUL written there.
    EXPECT_EQ(qv::ExecuteStatement(), qv::kStepHalted);
  }
}

TEST_F(Interpreter, EveryExecutedStatementCostsAWaitStep) {
  struct Case {
    const char* source;
    uint32_t steps;
  } cases[] = {
      {"{ }\t{\r\n}", 4},  // braces: one step each; white space: none
      {"; comment\r\n", 0},
      {"53(@I1,1)53(@I1,2)", 2},
  };
  for (const Case& c : cases) {
    Load(c.source);
    uint32_t start = platform::Now();
    EXPECT_EQ(Run(), qv::kStepHalted);
    EXPECT_EQ(platform::Now() - start, c.steps) << c.source;
  }
  // While skipping, each wait step is 4 ms.
  qv::g_input.skipMode.store(1);
  Load("{}");
  uint32_t start = platform::Now();
  Run();
  EXPECT_EQ(platform::Now() - start, 8u);
}

TEST_F(Interpreter, JumpStatement) {
  Load("Gskip\r\n53(@I1,1)\r\n::skip\n53(@I2,2)\r\ng@C1\r\n53(@I3,3)\r\n::other\n");
  std::strcpy(qv::g_game.C[1], "nowhere");
  EXPECT_EQ(Run(), qv::kStepHalted);
  EXPECT_EQ(qv::g_game.I[1], 0);
  EXPECT_EQ(qv::g_game.I[2], 2);
  EXPECT_EQ(qv::g_game.I[3], 3);  // a missing label: the message, then the next statement
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Errors()[0], "シナリオナンバー nowhere がありません ");
  EXPECT_EQ(qv::g_game.statementStart, PositionOf("53(@I3"));
}

TEST_F(Interpreter, VoiceNoteAndSoundLines) {
  StartTrace();
  Load("#係員=voice01\r\n#乗客\r\n$@C1\r\nWse01,53(@I1,1)\r\n");
  std::strcpy(qv::g_game.C[1], "memo");
  // Stop after each statement to look at the resume point and the pending name.
  ASSERT_EQ(qv::ExecuteStatement(), qv::kStepNext);
  EXPECT_EQ(Utf8(qv::g_pendingSpeaker), "係員");
  EXPECT_EQ(qv::g_game.statementStart, 0);
  while (qv::g_game.scriptPosition < PositionOf("#乗客")) qv::ExecuteStatement();
  ASSERT_EQ(qv::ExecuteStatement(), qv::kStepNext);
  EXPECT_EQ(Utf8(qv::g_pendingSpeaker), "乗客");  // no "=": the name stays pending, nothing plays
  EXPECT_EQ(qv::g_game.statementStart, PositionOf("#乗客"));
  EXPECT_EQ(Run(), qv::kStepHalted);
  EXPECT_STREQ(qv::g_game.noteLine, "memo");
  EXPECT_EQ(qv::g_game.I[1], 1);
  std::vector<qvtest::json> sounds = Events("sound");
  ASSERT_EQ(sounds.size(), 2u);
  EXPECT_EQ(sounds[0]["name"], "voice01");
  EXPECT_EQ(sounds[0]["mode"], 1);
  EXPECT_EQ(sounds[1]["name"], "Wse01");  // the token includes the letter
}

TEST_F(Interpreter, VoiceIsSilentWhileSkipping) {
  StartTrace();
  qv::g_input.skipMode.store(1);
  Load("#係員=voice01\r\n");
  Run();
  EXPECT_TRUE(Events("sound").empty());
  EXPECT_EQ(Utf8(qv::g_pendingSpeaker), "係員");
}

TEST_F(Interpreter, LongNamesAndNotesAreCutAtTheirFields) {
  Load("#" + std::string(300, 'n') + "=v\r\n$" + std::string(300, 'm') + "\r\n");
  qv::g_input.skipMode.store(1);
  Run();
  EXPECT_EQ(std::strlen(qv::g_pendingSpeaker), 255u);
  EXPECT_EQ(std::strlen(qv::g_game.noteLine), 254u);
  EXPECT_EQ(qv::g_game.saveText[0][0], 0);  // the field after the note line is untouched
}

struct MessageCase {
  const char* source;
  const char* plate;  // "" for no name plate
  uint32_t plateColour;
  const char* text;  // as handed to the message display
};

TEST_F(Interpreter, SpeakerLookupOfTheMessageStatement) {
  AddSpeaker(1, "係員", 255, 255, 255);
  AddSpeaker(2, "乗客Ａ", 255, 140, 192);
  AddSpeaker(3, "乗客", 10, 200, 30);
  AddSpeaker(4, "あいうえお", 100, 20, 230);
  const MessageCase cases[] = {
      {"!1\"係員「こんにちは」\"", "係員", 0xFFFFFF, "「こんにちは」"},
      {"!2'乗客Ａ「はい」'", "乗客Ａ", 0xC08CFF, "「はい」"},
      {"!3\"乗客Ｂ「やあ」\"", "乗客", 0x1EC80A, "Ｂ「やあ」"},                    // a prefix entry matches
      {"!4\"謎の人「…」\"", "", 0, "謎の人「…」"},                                 // not in the table
      {"!5\"あいうえおかきくけこ「x」\"", "", 0, "あいうえおかきくけこ「x」"},     // 「 at byte 20
      {"!6\"あいうえおかきくけ「x」\"", "あいうえお", 0xE61464, "かきくけ「x」"},  // at byte 18
      {"!7\"「独り言」\"", "", 0, "「独り言」"},
  };
  MakeScreen();
  SkipEverything();
  for (const MessageCase& c : cases) {
    StartTrace();
    Load(c.source);
    qv::g_game.textX = 0;  // the text itself away from the plate
    qv::g_game.textY = 0;
    EXPECT_EQ(qv::ExecuteStatement(), qv::kStepNext) << c.source;
    std::set<uint16_t> plate = PlateColours();
    if (std::string(c.plate).empty()) {
      EXPECT_EQ(plate, std::set<uint16_t>{0}) << c.source;
    } else {
      EXPECT_EQ(plate.count(To555(c.plateColour)), 1u) << c.source;
    }
    std::vector<qvtest::json> texts = Events("text");
    ASSERT_EQ(texts.size(), 1u) << c.source;
    EXPECT_EQ(texts[0]["text"], c.text) << c.source;
    EXPECT_EQ(texts[0]["speaker"], c.plate) << c.source;
    EXPECT_EQ(qv::g_pendingSpeaker[0], 0);
    EXPECT_EQ(qv::g_game.statementStart, 0);
  }
}

TEST_F(Interpreter, MessageAfterAVoiceLineKeepsTheVoiceLineAsResumePoint) {
  MakeScreen();
  SkipEverything();
  StartTrace();
  Load("#乗客Ａ=v1\r\n&7\"「はい」\"\r\n&8\"ふつう\"\r\nWse,!9\"x\"\r\n");
  auto runUpTo = [&](const char* marker) {
    while (qv::g_game.scriptPosition < PositionOf(marker)) qv::ExecuteStatement();
    qv::g_game.textX = 0;
    qv::g_game.textY = 0;
    ASSERT_EQ(qv::ExecuteStatement(), qv::kStepNext);
  };
  runUpTo("#");
  runUpTo("&7");
  EXPECT_EQ(qv::g_game.statementStart, 0);      // still the voice line
  EXPECT_EQ(PlateColours().count(0x7FFF), 1u);  // the voice line's name, in white
  runUpTo("&8");
  EXPECT_EQ(qv::g_game.statementStart, PositionOf("&8"));
  EXPECT_EQ(PlateColours(), std::set<uint16_t>{0});
  Run();
  EXPECT_EQ(qv::g_game.statementStart, PositionOf("Wse"));  // "!" right after "," keeps the sound line
  std::vector<qvtest::json> texts = Events("text");
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0]["speaker"], "乗客Ａ");
  EXPECT_EQ(texts[0]["text"], "「はい」");
  EXPECT_EQ(texts[1]["speaker"], "");
  // Each message stops the voice after its wait.
  std::vector<qvtest::json> sounds = Events("sound");
  int stops = 0;
  for (const auto& s : sounds) stops += s["name"] == "0" && s["mode"] == 3;
  EXPECT_EQ(stops, 3);
}

TEST_F(Interpreter, ReadFlagsAndSkipping) {
  qv::g_persist.readFlags[3] = 1;
  qv::g_input.skipMode.store(1);
  StartTrace();
  Load("&3\"read\"&4\"unread\"&49999\"last\"&50000\"beyond\"&-1\"negative\"");
  std::thread thread = platform::StartEngineThread([] { qv::RunInterpreter(1); });
  // Message 3 was read: skip mode passes it. Message 4 is new: it waits for a click.
  platform::Sleep(500);
  ASSERT_NE(platform::CurrentInputWait(), nullptr);
  EXPECT_STREQ(platform::CurrentInputWait(), "message");
  EXPECT_EQ(qv::g_persist.readFlags[4], 0);
  qv::g_persist.skipUnread = 1;  // from here on unread messages pass too
  qv::g_input.leftClick.store(1);
  platform::NotifyWake();  // as the main loop does after a message
  platform::Sleep(500);
  EXPECT_STREQ(platform::CurrentInputWait(), "halt");
  qv::g_stopRequest.store(1);
  platform::NotifyWake();
  while (qv::g_interpreterEnded.load() == 0) platform::Sleep(1);
  thread.join();
  EXPECT_EQ(qv::g_persist.readFlags[4], 1);
  EXPECT_EQ(qv::g_persist.readFlags[49999], 1);
  EXPECT_EQ(qv::g_persist.reserved204088, 0);   // no flag for 50,000 ...
  EXPECT_EQ(qv::g_persist.skipPastChoices, 0);  // ... nor for -1
  std::vector<int> numbers;
  for (const auto& w : Events("wait"))
    if (w["kind"] == "message" && w.contains("message")) numbers.push_back(w["message"]);
  EXPECT_EQ(numbers, std::vector<int>{4});  // messages that skipping passes begin no wait
  EXPECT_EQ(qv::g_game.textX, 118);
  EXPECT_EQ(qv::g_game.textY, 440);
}

TEST_F(Interpreter, StopRequestEndsAMessageWait) {
  Load("&1\"wait here\"");
  qv::g_stopRequest.store(1);
  EXPECT_EQ(qv::ExecuteStatement(), qv::kStepEnd);
}

TEST_F(Interpreter, TheThreadHaltsQuietlyAndEndsOnTheStopRequest) {
  Load("53(@I1,1)\r\n");
  std::thread thread = platform::StartEngineThread([] { qv::RunInterpreter(1); });
  platform::Sleep(1000);
  EXPECT_EQ(qv::g_game.I[1], 1);
  ASSERT_NE(platform::CurrentInputWait(), nullptr);
  EXPECT_STREQ(platform::CurrentInputWait(), "halt");
  EXPECT_EQ(qv::g_interpreterEnded.load(), 0);
  uint32_t asked = platform::Now();
  qv::g_stopRequest.store(1);
  platform::NotifyWake();
  while (qv::g_interpreterEnded.load() == 0) platform::Sleep(1);
  EXPECT_LE(platform::Now() - asked, 10u);  // within one halted wait step (simulated time)
  thread.join();
  EXPECT_EQ(platform::CurrentInputWait(), nullptr);
}

TEST_F(Interpreter, AHaltedScriptGoesOnWhenThePositionMovesToALabel) {
  Load("53(@I1,1)\r\nX\r\n::later\n53(@I2,2)\r\n");
  qv::g_scriptArea[PositionOf("X")] = 0;  // as an invalid statement leaves it
  std::thread thread = platform::StartEngineThread([] { qv::RunInterpreter(1); });
  platform::Sleep(100);
  EXPECT_EQ(qv::g_game.I[1], 1);
  EXPECT_EQ(qv::g_game.I[2], 0);
  // The register viewer's jump: a label lookup into the script position.
  ASSERT_EQ(qv::FindLabel("later", &qv::g_game.scriptPosition), 1);
  platform::NotifyWake();
  platform::Sleep(100);
  EXPECT_EQ(qv::g_game.I[2], 2);
  qv::g_stopRequest.store(1);
  platform::NotifyWake();
  while (qv::g_interpreterEnded.load() == 0) platform::Sleep(1);
  thread.join();
}

// The command table: one entry per number, gaps exactly where the index has none.
TEST(CommandTable, EveryNumberIsPresent) {
  const std::set<int> gaps = {7,  8,  9,  24, 25, 26, 27, 28, 29, 37, 58, 59, 65,
                              66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77};
  for (int n = 0; n < qv::kCommandCount; ++n) {
    const qv::CommandEntry& e = qv::CommandTableEntry(n);
    EXPECT_EQ(e.number, n);
    bool gap = gaps.count(n) != 0;
    EXPECT_EQ(e.handler == nullptr, gap) << n;
    EXPECT_EQ(qv::FindCommand(n) == nullptr, gap) << n;
    if (!gap) {
      EXPECT_STRNE(e.name, "") << n;
    }
  }
  EXPECT_EQ(qv::FindCommand(-1), nullptr);
  EXPECT_EQ(qv::FindCommand(101), nullptr);
  EXPECT_STREQ(qv::FindCommand(52)->name, "if()");
  EXPECT_STREQ(qv::FindCommand(84)->name, "ScrConfigMenu2");
  EXPECT_EQ(qv::FindCommand(84)->handler, qv::FindCommand(88)->handler);
}

// A token for each signature letter that makes the script's own commands do nothing harmful.
std::string ArgumentFor(char letter) {
  switch (letter) {
    case 'n': return "0";
    case 't': return "nolabel";
    case 'r': return "@I9";
    case 'a': return "@";
    case 'c': return "=";
    default: return "ignored";
  }
}

std::string CallOf(int number, const char* signature) {
  std::string call = std::to_string(number) + "(";
  for (size_t i = 0; signature[i]; ++i) call += (i ? "," : "") + ArgumentFor(signature[i]);
  return call + ")";
}

TEST_F(Interpreter, ScriptCommandsConsumeExactlyTheirArguments) {
  const int own[] = {38, 40, 41, 42, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 60, 62, 63, 64, 78, 91};
  for (int n : own) {
    const qv::CommandEntry* e = qv::FindCommand(n);
    ASSERT_NE(e, nullptr) << n;
    std::string call = CallOf(n, e->signature);
    qv::g_game.callDepth = 0;
    Load(call + "X");
    ASSERT_EQ(qv::ExecuteStatement(), qv::kStepNext) << call;
    EXPECT_EQ(qv::g_game.scriptPosition, static_cast<int32_t>(call.size())) << call;
    EXPECT_EQ(qv::g_game.statementStart, 0) << call;
  }
}

TEST_F(Interpreter, NoOperationCommandsLeaveEverythingAsItWas) {
  Load("62(@I1)63(@I1,@I2)64(a,b,c,d)91(1,2,3,4)53(@I3,3)");
  EXPECT_EQ(Run(), qv::kStepHalted);
  EXPECT_EQ(qv::g_game.I[3], 3);  // the arguments were consumed: the next command ran
  EXPECT_EQ(qv::g_game.I[1], 0);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(Interpreter, SignaturesReadAsManyArgumentsAsTheyName) {
  for (int n = 0; n < qv::kCommandCount; ++n) {
    const qv::CommandEntry* e = qv::FindCommand(n);
    if (!e) continue;
    std::string call = CallOf(n, e->signature);
    Load(call.substr(call.find('(') + 1) + "X");
    ASSERT_EQ(qv::ConsumeArguments(e->signature), 1);
    EXPECT_EQ(qv::g_game.scriptPosition, static_cast<int32_t>(call.size() - call.find('(') - 1)) << e->name;
  }
}

}  // namespace
