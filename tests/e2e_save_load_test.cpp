// Saving and loading through `qv --headless`: the save dialog (S) into a free
// slot and into a used one (the overwrite question, Cancel keeps the slot),
// deleting, the load dialog (L and command 87) bringing back the screen, the
// registers, the font, the scene with its blinking character, the window
// state and the statement that was showing; a save of one run loading in the
// next; a file written by the tests' own writer loading here; Escape.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/save_fixture.h"
#include "tests/support/game.h"
#include "tests/support/support.h"

namespace {

using qvtest::json;
using qvtest::RunResult;

constexpr uint16_t kRed = 0x7C00, kBlue = 0x001F, kWhite = 0x7FFF, kGreen = 0x03E0;

// The game: the load dialog first (command 87), then a scene with the
// blinking character over bg1, registers, the other font and description
// lines, message 1; then the character gone over bg2, message 2, message 3.
const char* const kScript =
    "87(0)\n"
    "17(1)\n"
    "53(@I7,4321)\n"
    "51(@C2,かばん)\n"
    "0(bg1,5)\n0(full,4)\n0(mBlink01,3)\n13(5)\n12(0,3,4,@,@,@,@)\n"
    "20(0,0,0,0,0)\n"
    "48(一行目,二行目,三行目)\n"
    "10(1)\n4(0,0,0)\n"
    "!1\"saved here\"\n"
    "53(@I7,1)\n11(0)\n0(bg2,5)\n10(1)\n4(0,0,0)\n"
    "!2\"after\"\n"
    "!3\"third\"\n"
    "%\n";

// The byte position of marker in the compiled script text (lines end with CR LF).
int32_t PositionOf(const std::string& marker) {
  std::string text;
  size_t start = 0;
  const std::string source = kScript;
  while (start < source.size()) {
    size_t end = source.find('\n', start);
    text += platform::Utf8ToSjis(source.substr(start, end - start).c_str()) + "\r\n";
    start = end + 1;
  }
  return static_cast<int32_t>(text.find(marker));
}

std::vector<json> Events(const RunResult& r, const std::string& ev) {
  std::vector<json> out;
  for (const json& e : r.trace)
    if (e.value("ev", "") == ev) out.push_back(e);
  return out;
}

// The dialog events of one dialog that list its controls, in order.
std::vector<json> DialogStates(const RunResult& r, int id) {
  std::vector<json> out;
  for (const json& e : Events(r, "dialog"))
    if (e.value("id", 0) == id && e.contains("controls")) out.push_back(e);
  return out;
}

const json* Control(const json& state, int id) {
  for (const json& c : state["controls"])
    if (c.value("id", 0) == id) return &c;
  return nullptr;
}

std::string ControlText(const json& state, int id) {
  const json* c = Control(state, id);
  return c ? c->value("text", "?") : "(none)";
}

int64_t CloseTime(const RunResult& r, int id) {
  for (const json& e : Events(r, "dialog"))
    if (e.value("id", 0) == id && e.contains("answer")) return e["t"];
  return -1;
}

int64_t ShotTime(const RunResult& r, const std::string& name) {
  for (const json& e : Events(r, "shot"))
    if (e.value("name", "") == name) return e["t"];
  return -1;
}

int CountTexts(const RunResult& r, const std::string& text) {
  int n = 0;
  for (const json& e : Events(r, "text")) n += e.value("text", "") == text;
  return n;
}

class SaveLoadE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game.cg.push_back({"bg1.bmp", qvtest::SolidBmp16(800, 600, kGreen)});
    game.cg.push_back({"bg2.bmp", qvtest::SolidBmp16(800, 600, kBlue)});
    game.cg.push_back({"full.bmp", qvtest::SolidBmp16(800, 600, 31)});
    game.cg.push_back({"mBlink01.bmp", qvtest::BlinkCharacterBmp()});
    game.profile += qvtest::kBlinkProfileEntry;
    game.AddScenario("QV.dat", kScript);
  }
  RunResult Play(const std::string& input) {
    return game.Run(input + "end\n", {"--shots", shots.path, "--timeout-ms", "120000"});
  }
  uint16_t ShotPixel(const std::string& name, int x, int y) { return qvtest::ShotPixel(shots / (name + ".png"), x, y); }
  std::string SavePath() const { return game.dir / "QVSave.dat"; }
  // A save file from the tests' own writer (save_fixture.h), not the engine's.
  void WriteSaveFile(const qv::PersistentState& block) {
    qvtest::WriteFile(SavePath(), savetest::AsString(savetest::ExpectedFile(
                                      reinterpret_cast<const uint8_t*>(&block), 200, 0xFFFFFFC8u)));
  }
  // A slot in use for the writer's file: saved 2005/06/03 15:09 in "QV.dat", with description lines 1-3.
  static qv::GameState& UsedSlot(qv::PersistentState& block, int index, const char* const (&lines)[3]) {
    qv::GameState& s = block.records[index];
    s.inUse = 1;
    s.saveTime = {2005, 6, 5, 3, 15, 9, 30, 0};
    std::snprintf(s.scenarioName, sizeof s.scenarioName, "QV.dat");
    for (int i = 0; i < 3; ++i)
      std::snprintf(s.saveText[i], qv::kNameSize, "%s", platform::Utf8ToSjis(lines[i]).c_str());
    return s;
  }
  std::unique_ptr<qv::PersistentState> DecodeSaveFile() {
    auto block = savetest::NewState();
    uint8_t seed = 0;
    EXPECT_TRUE(qv::DecodeSaveFile(savetest::Bytes(qvtest::ReadFile(SavePath())), qvtest::kTestScrambleKey,
                                   block.get(), &seed));
    return block;
  }

  qvtest::TestGame game;
  qvtest::TempDir shots;
};

// Escape closes the first load dialog; message 1 is saved into free slot 1
// (no question); at message 2 the same slot is offered again and the
// overwrite question is cancelled; L loads slot 1 and message 1 is back
// with everything it had. The next run loads the same slot from the file.
TEST_F(SaveLoadE2eTest, SaveThenLoadBringsTheGameBackAndTheNextRunLoadsItToo) {
  RunResult r = Play(
      "idle 5000\nshot first-load-dialog\nkey ESCAPE\n"
      "idle 5000\nshot before\n"
      "key S\nidle 5000\npress 1030\nidle 5000\nkey ESCAPE\n"
      "idle 5000\nclick 400 560\nidle 5000\nshot second\n"
      "key S\nidle 5000\nanswer cancel\npress 1030\nidle 5000\nkey ESCAPE\n"
      "idle 5000\nkey L\nidle 5000\npress 1050\nidle 5000\nwait 100\nshot after\n");
  ASSERT_EQ(r.exitCode, 1) << r.stderrText;
  EXPECT_TRUE(Events(r, "errorbox").empty()) << r.stderrText;

  // Escape closes the dialog within one 50 ms timer period.
  ASSERT_GE(CloseTime(r, 108), 0);
  EXPECT_LE(CloseTime(r, 108) - ShotTime(r, "first-load-dialog"), 50);

  // The save dialog's header shows the live description; saving fills slot 1's line at once.
  std::vector<json> save = DialogStates(r, 107);
  ASSERT_GE(save.size(), 2u);
  EXPECT_EQ(ControlText(save[0], 1067), "一行目   三行目");
  EXPECT_EQ(ControlText(save[0], 1068), "二行目");
  EXPECT_EQ(ControlText(save[0], 1002), "NO DATA");
  EXPECT_EQ(ControlText(save[1], 1002), "2001/04/01 10:00");
  EXPECT_EQ(ControlText(save[1], 1036), "一行目");
  EXPECT_EQ(ControlText(save[1], 1053), "三行目");
  EXPECT_EQ(ControlText(save[1], 1003), "NO DATA");
  EXPECT_TRUE((*Control(save[1], 1002))["checked"].get<bool>());

  // Only the used slot asked, with its number; Cancel kept what it held.
  std::vector<json> boxes = Events(r, "msgbox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0]["text"], "1番目には以前のセーブデータが存在します\n上書きしますか？");
  EXPECT_EQ(boxes[0]["title"], "確認");
  EXPECT_EQ(boxes[0]["answer"], "cancel");

  // Loaded: the statement that was showing runs again, with the registers,
  // font, scene, blinking and window as they were when it was saved.
  const int32_t first = PositionOf("!1\"");
  EXPECT_EQ(CountTexts(r, "saved here"), 2);
  EXPECT_EQ(CountTexts(r, "after"), 1);
  const json& d = r.dump;
  EXPECT_EQ(d["statement_start"], first);
  EXPECT_EQ(d["I"][7], 4321);
  EXPECT_EQ(d["C"][2], "かばん");
  EXPECT_EQ(d["scenario"], "QV.dat");
  EXPECT_EQ(d["message_window"], 1);
  EXPECT_EQ(d["font"]["char_pitch"], 18);
  EXPECT_EQ(d["font"]["line_pitch"], 24);
  EXPECT_EQ(d["scene"]["background"], 5);
  ASSERT_EQ(d["scene"]["characters"].size(), 1u);
  EXPECT_EQ(d["scene"]["characters"][0]["picture"], 3);
  EXPECT_EQ(d["scene"]["characters"][0]["blink"], 1);
  EXPECT_EQ(d["scene"]["blink_active"], 1);
  ASSERT_EQ(d["slots"].size(), 1u);
  EXPECT_EQ(d["slots"][0]["statement_start"], first);
  EXPECT_EQ(d["slots"][0]["I"]["7"], 4321);

  // The screen: the red character over everything, its eyes blinking, as before the save.
  EXPECT_EQ(ShotPixel("before", 300, 200), kRed);
  EXPECT_EQ(ShotPixel("second", 300, 200), kBlue);
  EXPECT_EQ(ShotPixel("after", 300, 200), kRed);
  const uint16_t eye = ShotPixel("after", 110, 55);
  EXPECT_TRUE(eye == kWhite || eye == 0x4210 || eye == kBlue) << eye;

  // A second run of the engine finds the slot in the file and loads it.
  RunResult next = Play("idle 5000\npress 1050\nidle 5000\n");
  ASSERT_EQ(next.exitCode, 1) << next.stderrText;
  std::vector<json> load = DialogStates(next, 108);
  ASSERT_FALSE(load.empty());
  EXPECT_EQ(ControlText(load[0], 1002), "2001/04/01 10:00");
  EXPECT_EQ(ControlText(load[0], 1067), "一行目   三行目");
  EXPECT_EQ(next.dump["statement_start"], first);
  EXPECT_EQ(next.dump["I"][7], 4321);
  EXPECT_EQ(next.dump["font"]["char_pitch"], 18);
  EXPECT_EQ(CountTexts(next, "saved here"), 1);
  EXPECT_EQ(CountTexts(next, "after"), 0);
}

// A slot written by the tests' own writer, saved at message 2 with the
// message window hidden, another face and pitch and registers set.
TEST_F(SaveLoadE2eTest, AFileFromTheIndependentWriterLoads) {
  game.Build();
  auto block = savetest::NewState();
  block->musicOn = 1;
  block->messageSpeed = 0;
  qv::GameState& s = UsedSlot(*block, 1, {"外から", "", "書いた"});
  s.statementStart = PositionOf("!2\"");
  s.scriptPosition = s.statementStart + 9;
  std::snprintf(s.pictureName[5], qv::kNameSize, "bg2");
  s.backgroundSurface = 5;
  s.scene.composedSurface = 1;
  s.messageWindowShown = 0;
  s.font.pointSize = 14;
  s.font.nominalWeight = 500;
  s.font.charPitch = 30;
  s.font.linePitch = 32;
  s.font.reserved1 = 100;
  std::snprintf(s.font.faceName, sizeof s.font.faceName, "%s", platform::Utf8ToSjis("ＭＳ Ｐゴシック").c_str());
  s.I[7] = 999;
  std::snprintf(s.midiName, sizeof s.midiName, "bgm01");
  s.midiState = 4;
  WriteSaveFile(*block);

  RunResult r = Play("idle 5000\npress 1003\nidle 5000\npress 1050\nidle 5000\nwait 100\nshot loaded\n");
  ASSERT_EQ(r.exitCode, 1) << r.stderrText;
  EXPECT_TRUE(Events(r, "errorbox").empty()) << r.stderrText;
  std::vector<json> load = DialogStates(r, 108);
  ASSERT_GE(load.size(), 2u);
  // slot 1 is free: an empty header; choosing slot 2 shows its description
  EXPECT_EQ(ControlText(load[0], 1067), "");
  EXPECT_EQ(ControlText(load[0], 1003), "2005/06/03 15:09");
  EXPECT_EQ(ControlText(load[0], 1037), "外から");
  EXPECT_EQ(ControlText(load[1], 1067), "外から   書いた");
  EXPECT_EQ(CloseTime(r, 108) >= 0, true);

  EXPECT_EQ(CountTexts(r, "after"), 1);
  EXPECT_EQ(CountTexts(r, "saved here"), 0);
  EXPECT_EQ(r.dump["statement_start"], PositionOf("!2\""));
  EXPECT_EQ(r.dump["I"][7], 999);
  EXPECT_EQ(r.dump["message_window"], 0);
  EXPECT_EQ(r.dump["font"]["face"], "ＭＳ Ｐゴシック");
  EXPECT_EQ(r.dump["font"]["char_pitch"], 30);
  EXPECT_EQ(r.dump["scene"]["characters"].size(), 0u);
  // music is on: the slot's MIDI piece is asked for again (the test game has no such file)
  bool asked = false;
  for (const json& e : Events(r, "midi")) asked |= e.value("name", "") == "bgm01";
  EXPECT_TRUE(asked);
  // the window stays hidden: bg2 where the message window's frame would be
  EXPECT_EQ(ShotPixel("loaded", 400, 500), kBlue);
}

// Deleting asks with the slot's lines, time and number; the slot shows
// "NO DATA" at once; a free slot asks nothing. The exit write stores it.
TEST_F(SaveLoadE2eTest, DeletingAUsedSlotAsksAndAFreeOneDoesNothing) {
  game.Build();
  auto block = savetest::NewState();
  block->messageSpeed = 0;
  UsedSlot(*block, 0, {"一", "二", "三"});
  WriteSaveFile(*block);

  RunResult r = Play(
      "idle 5000\nkey ESCAPE\nidle 5000\n"
      "key S\nidle 5000\npress 1004\nidle 5000\npress 1031\nidle 5000\n"
      "press 1002\nidle 5000\nanswer ok\npress 1031\nidle 5000\nshot deleted\nkey ESCAPE\nidle 5000\n");
  ASSERT_EQ(r.exitCode, 1) << r.stderrText;
  std::vector<json> boxes = Events(r, "msgbox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0]["text"], "二\n一　　三\n2005/06/03 15:09\n1番目のデータを削除します\nよろしいですか？");
  EXPECT_EQ(boxes[0]["answer"], "ok");
  std::vector<json> save = DialogStates(r, 107);
  ASSERT_FALSE(save.empty());
  EXPECT_EQ(ControlText(save.back(), 1002), "NO DATA");
  EXPECT_EQ(ControlText(save.back(), 1036), "");
  EXPECT_TRUE(r.dump["slots"].empty());
  // Escape in the save dialog, within a timer period too
  EXPECT_LE(CloseTime(r, 107) - ShotTime(r, "deleted"), 50);
  auto stored = DecodeSaveFile();
  EXPECT_EQ(stored->records[0].inUse, 0);
  EXPECT_EQ(stored->records[0].saveTime.year, 2005);  // the record's other bytes stay
}

// The engine's end while a dialog waits on the interpreter thread: the
// dialog closes at its next timer tick and the engine shuts down normally.
TEST_F(SaveLoadE2eTest, TheEngineEndsWhileADialogIsOpen) {
  RunResult r = Play("idle 5000\n");
  ASSERT_EQ(r.exitCode, 1) << r.stderrText;
  ASSERT_NE(qvtest::FindEvent(r, "end"), nullptr);
  EXPECT_GE(CloseTime(r, 108), 0);
  EXPECT_EQ(CountTexts(r, "saved here"), 0);
}

// The message window's save and load buttons open the dialogs; a load from
// a branch menu leaves the menu's register as the loaded game had it.
TEST(SaveLoadButtonsE2eTest, ButtonsOpenTheDialogsAndAMenuLoadKeepsItsRegister) {
  qvtest::TestGame game;
  game.AddScenario("QV.dat",
                   "17(1)\n53(@I4,5)\n!1\"one\"\n"
                   "44(0,0,0,0,300,32,0,0,0,250,150,262,154,a)\n44(1,0,0,0,300,32,0,0,0,250,200,262,204,b)\n"
                   "39(@I4)\n!2\"chosen\"\n%\n");
  RunResult r = game.Run(
      "idle 5000\nmove 645 423\nwait 50\nclick 645 423\nidle 5000\npress 1030\nidle 5000\nkey ESCAPE\n"
      "idle 5000\nclick 400 560\nidle 5000\nmove 645 447\nwait 50\nclick 645 447\nidle 5000\npress 1050\n"
      "idle 5000\nend\n");
  ASSERT_EQ(r.exitCode, 1) << r.stderrText;
  std::vector<int> closed;
  for (const json& e : Events(r, "dialog"))
    if (e.contains("answer")) closed.push_back(e["id"]);
  EXPECT_EQ(closed, (std::vector<int>{107, 108}));
  EXPECT_EQ(CountTexts(r, "one"), 2);
  EXPECT_EQ(CountTexts(r, "chosen"), 0);
  EXPECT_EQ(r.dump["I"][4], 5);
}

// The keyboard alone: Down checks the next slot (its description shows),
// Enter presses the default button and the slot loads.
TEST_F(SaveLoadE2eTest, TheKeyboardChoosesAndLoadsASlot) {
  game.Build();
  auto block = savetest::NewState();
  block->messageSpeed = 0;
  qv::GameState& s = UsedSlot(*block, 1, {"鍵で", "", "選ぶ"});
  s.statementStart = PositionOf("!3\"");
  s.messageWindowShown = 1;
  WriteSaveFile(*block);
  RunResult r = Play("idle 5000\nkey DOWN\nidle 5000\nkey RETURN\nidle 5000\n");
  ASSERT_EQ(r.exitCode, 1) << r.stderrText;
  std::vector<json> load = DialogStates(r, 108);
  ASSERT_GE(load.size(), 2u);
  EXPECT_EQ(ControlText(load.back(), 1067), "鍵で   選ぶ");
  EXPECT_TRUE((*Control(load.back(), 1003))["checked"].get<bool>());
  EXPECT_EQ(CountTexts(r, "third"), 1);
  EXPECT_EQ(r.dump["statement_start"], PositionOf("!3\""));
}

}  // namespace
