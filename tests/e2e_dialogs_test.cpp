// The config window and the register viewer end to end through the headless
// runner: the choices reach the settings only on OK and the save file at its
// next write, "セーブデータの初期化" acts at once, the Info page's folder, Escape,
// and the viewer's third Ctrl+Alt+Insert with its lists, fortune and jump.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/save_fixture.h"
#include "tests/support/game.h"

namespace qvtest {
namespace {

std::vector<json> Events(const RunResult& r, const std::string& ev) {
  std::vector<json> out;
  for (const json& e : r.trace)
    if (e.value("ev", "") == ev) out.push_back(e);
  return out;
}

// The dialog events of controls: opening and changes have "controls", the close "answer".
std::vector<json> DialogStates(const RunResult& r) {
  std::vector<json> out;
  for (const json& e : Events(r, "dialog"))
    if (e.contains("controls") || e.contains("answer")) out.push_back(e);
  return out;
}

const json* Control(const json& state, int id) {
  for (const json& c : state["controls"])
    if (c.value("id", 0) == id) return &c;
  return nullptr;
}

// Each close follows the last change before it (the Escape or the press) within 50 ms.
void ExpectClosesWithin50Ms(const RunResult& r) {
  std::vector<json> states = DialogStates(r);
  int closes = 0;
  for (size_t i = 1; i < states.size(); ++i) {
    if (!states[i].contains("answer")) continue;
    ++closes;
    EXPECT_LE(states[i].value("t", 0) - states[i - 1].value("t", 0), 50) << states[i].dump();
  }
  EXPECT_GT(closes, 0);
}

std::unique_ptr<qv::PersistentState> ReadSaveFile(const std::string& path) {
  std::string bytes = ReadFile(path);
  auto state = std::make_unique<qv::PersistentState>();
  uint8_t seed = 0;
  EXPECT_TRUE(qv::DecodeSaveFile(std::vector<uint8_t>(bytes.begin(), bytes.end()), kTestScrambleKey, state.get(), &seed));
  return state;
}

constexpr const char* kTwoConfigs = "88(0)\n84(0)\n&1\"「おわり」\"\n";

TEST(ConfigWindow, ChoicesReachTheSettingsOnlyOnOkAndTheFileAtItsNextWrite) {
  TestGame game;
  game.AddScenario("QV.dat", kTwoConfigs);
  game.Build();
  // the first window: choices, then Escape; the second: other choices and OK
  RunResult r = game.Run(
      "idle\nselect 1010 0\nselect 1003 2\nselect 1006 1\nkey ESCAPE\n"
      "idle\nselect 1010 2\nselect 1008 1\nselect 1016 1\nselect 1013 1\npress 1\nidle\n");
  ASSERT_EQ(r.exitCode, 1) << r.stderrText;
  std::vector<json> states = DialogStates(r);
  ASSERT_GE(states.size(), 4u);
  EXPECT_EQ(states[0].value("id", 0), 106);
  const json* speed = Control(states[0], 1011);
  ASSERT_TRUE(speed);
  EXPECT_EQ(speed->value("text", ""), "速い");
  EXPECT_TRUE(speed->value("checked", false)) << "a fresh save's speed is 50";
  EXPECT_FALSE(Control(states[0], 1010)->value("checked", true));
  ExpectClosesWithin50Ms(r);

  const json& s = r.dump["settings"];
  EXPECT_EQ(s.value("message_speed", -1), 0) << "the second window's 瞬間表示";
  EXPECT_EQ(s.value("effect_quality", -1), 0) << "the first window's choice went with Escape";
  EXPECT_EQ(s.value("skip_unread", -1), 0);
  EXPECT_EQ(s.value("skip_past_choices", -1), 1);
  EXPECT_EQ(s.value("voice_on", -1), 0);
  EXPECT_EQ(s.value("music_on", -1), 0);
  std::unique_ptr<qv::PersistentState> file = ReadSaveFile(game.dir / "QVSave.dat");
  EXPECT_EQ(file->messageSpeed, 0);
  EXPECT_EQ(file->skipPastChoices, 1);
  EXPECT_EQ(file->voiceOn, 0);
}

TEST(ConfigWindow, ClearingTheSavesActsAtOnceEvenWhenTheWindowIsCancelled) {
  TestGame game;
  game.AddScenario("QV.dat", kTwoConfigs);
  game.Build();
  std::unique_ptr<qv::PersistentState> saved = savetest::NewState();
  for (int k : {0, 4, 11}) saved->records[k].inUse = 1;
  std::vector<uint8_t> image = qv::EncodeSaveFile(*saved, 7, kTestScrambleKey);
  WriteFile(game.dir / "QVSave.dat", std::string(image.begin(), image.end()));
  RunResult r = game.Run("idle\nanswer cancel\npress 1029\npress 2\nidle\nanswer ok\npress 1029\npress 2\nidle\n");
  ASSERT_EQ(r.exitCode, 1) << r.stderrText;
  std::vector<json> boxes = Events(r, "msgbox");
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].value("text", ""), "セーブデータを全て削除します\nよろしいですか？");
  EXPECT_EQ(boxes[0].value("title", ""), "確認");
  EXPECT_EQ(boxes[1].value("answer", ""), "ok");
  EXPECT_TRUE(r.dump["slots"].empty()) << r.dump["slots"].dump();
  std::unique_ptr<qv::PersistentState> file = ReadSaveFile(game.dir / "QVSave.dat");
  for (int k = 0; k < 12; ++k) EXPECT_EQ(file->records[k].inUse, 0) << k;
}

TEST(ConfigWindow, TheInfoPageShortensALongInstallFolder) {
  TempDir c;
  TestGame game;
  game.AddScenario("QV.dat", kTwoConfigs);
  game.Build();
  // E:\ABCDEFGHIJ\KLMNOPQRSTUVWXY\ is 30 bytes
  MakeFolders(c / "e/ABCDEFGHIJ/KLMNOPQRSTUVWXY/VESSA");
  std::string copy = "cp -r '" + game.dir.path + "' '" + c.path + "/e/ABCDEFGHIJ/KLMNOPQRSTUVWXY/VESSA/qv'";
  ASSERT_EQ(std::system(copy.c_str()), 0);
  WriteFile(c.path + "/c/WINDOWS/qv.ifo", "\"E:\\ABCDEFGHIJ\\KLMNOPQRSTUVWXY\\vessa\\QV\\\"\r\n3 10 ");
  RunResult r = RunQv({"--drive", "E=" + c.path + "/e", "--drive", "C=" + c.path + "/c", "--os", "98"},
                      "idle\ntab 1\npress 2\nidle\n");
  ASSERT_EQ(r.exitCode, 1) << r.stderrText;
  const json* info = nullptr;
  std::vector<json> states = DialogStates(r);
  for (const json& s : states)
    if (s.value("id", 0) == 109 && s.contains("controls")) info = &s;
  ASSERT_TRUE(info) << "the Info page was shown";
  EXPECT_EQ(Control(*info, 1072)->value("text", ""), "E:\\ABCDEFGHIJ\\KLM…\\VESSA\\QV");
  EXPECT_EQ(Control(*info, 1069)->value("text", ""), "最大インストール");
  EXPECT_EQ(Control(*info, 1070)->value("text", ""), "4.10.1998 ") << "GetOsVersionText for Windows 98";
  std::string memory = Control(*info, 1071)->value("text", "");
  EXPECT_GT(std::atoi(memory.c_str()), 1);
  EXPECT_EQ(memory.substr(memory.size() - 5), "MByte");
}

TEST(ConfigWindow, MusicOffStopsThePieceAndOnResumesTheSameOne) {
  TestGame game;
  std::string note{'\x00', '\xC0', 19, '\x00', '\x90', 60, 110, '\x81', '\x40', '\x80', 60, 0, '\x00', '\xFF', 0x2F, '\x00'};
  game.loose["Bgm.mid"] = MidiFile(0, 96, {note});
  game.AddScenario("QV.dat", "33(bgm.mid,1)\n88(0)\n88(0)\n&1\"「おわり」\"\n");
  game.Build();
  RunResult r = game.Run("idle\nselect 1013 1\npress 1\nidle\nselect 1013 0\npress 1\nidle\n");
  ASSERT_EQ(r.exitCode, 1) << r.stderrText;
  std::vector<std::string> asked;
  for (const json& e : Events(r, "midi"))
    if (e.value("event", "") != "end") asked.push_back(e.value("event", "") + " " + e.value("name", ""));
  ASSERT_GE(asked.size(), 3u);
  EXPECT_EQ(asked[0], "play bgm.mid");
  EXPECT_EQ(asked[1].substr(0, 4), "stop");
  EXPECT_EQ(asked[2], "play bgm.mid") << "the live game kept its piece for ON";
  EXPECT_EQ(r.dump["settings"].value("music_on", -1), 1);
}

TEST(ConfigWindow, ADesktopOf800x600LocksTheDisplayToFullScreen) {
  TestGame game;
  game.AddScenario("QV.dat", kTwoConfigs);
  game.Build();
  struct Case {
    const char* screen;
    int page;
    bool windowEnabled;
    int displayMode;  // after choosing フルスクリーン and OK
  } cases[] = {{"800x600", 113, false, 0}, {"1024x768", 106, true, 0}};
  for (const Case& c : cases) {
    RunResult r = game.Run("idle\nselect 1023 1\npress 1\nidle\npress 2\nidle\n", {"--screen", c.screen});
    ASSERT_EQ(r.exitCode, 1) << r.stderrText;
    std::vector<json> states = DialogStates(r);
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states[0].value("id", 0), c.page) << c.screen;
    EXPECT_EQ(Control(states[0], 1023)->value("enabled", !c.windowEnabled), c.windowEnabled) << c.screen;
    EXPECT_TRUE(Control(states[0], 1035)->value("checked", false) || c.windowEnabled) << c.screen;
    EXPECT_EQ(r.dump["settings"].value("display_mode", -1), c.displayMode) << c.screen;
  }
}

std::string ViewerProfile() {
  std::string p = DefaultProfileText();
  p += "\n[register_viewer]\ntitle = \"ラベル\"\nfortune_heading = \"運勢\"\nsecond_heading = \"今日の一言\"\nfortunes = [";
  for (int i = 0; i < 38; ++i) p += (i ? ", " : "") + std::string("\"F") + std::to_string(i) + "\"";
  return p + "]\n";
}

TEST(RegisterViewer, TheThirdCtrlAltInsertOpensItAndItsJumpGoesToTheLabel) {
  TestGame game;
  game.profile = ViewerProfile();
  game.AddScenario("QV.dat",
                   "*start\n53(@I5,55)\n53(@G9,99)\n&1\"「一」\"\n53(@I7,3)\n&2\"「二」\"\n*far\n53(@I8,9)\n&3\"「三」\"\n");
  game.Build();
  RunResult r = game.Run(
      "idle\nkeydown CONTROL\nkeydown MENU\nwait 30\nkey INSERT\nwait 100\nkey INSERT\nwait 100\nkeyup MENU\n"
      "wait 30\nkey INSERT\nwait 100\nkeydown MENU\nwait 30\nkey INSERT\nidle 2000\n"
      "keyup MENU\nkeyup CONTROL\nselect 1026 1\npress 1056\nwait 100\nclick 400 300\nidle\n");
  ASSERT_EQ(r.exitCode, 1) << r.stderrText;
  std::vector<json> states = DialogStates(r);
  ASSERT_GE(states.size(), 2u) << "the third press with both keys held opened it";
  const json& open = states[0];
  EXPECT_EQ(open.value("id", 0), 112);
  EXPECT_EQ(Control(open, 1026)->at("items"), json::array({"start", "far"}));
  const json& locals = Control(open, 1027)->at("items");
  const json& globals = Control(open, 1028)->at("items");
  ASSERT_EQ(locals.size(), 1001u);
  ASSERT_EQ(globals.size(), 1001u);
  EXPECT_EQ(locals[5], "LocalReg5 = 55");
  EXPECT_EQ(locals[1000], "LocalReg1000 = 0");
  EXPECT_EQ(globals[9], "GlobalReg9 = 99");
  EXPECT_EQ(Control(open, 2001)->value("text", ""), "ラベル");
  EXPECT_EQ(Control(open, 1088)->value("text", ""), "F" + std::to_string(open.value("t", 0) % 38))
      << "the fortune the clock chose";
  EXPECT_EQ(Events(r, "dialog").size(), states.size()) << "two presses and an Insert without Alt opened nothing";

  std::vector<std::string> texts;
  for (const json& t : Events(r, "text")) texts.push_back(t.value("text", ""));
  EXPECT_EQ(texts, (std::vector<std::string>{"「一」", "「三」"})) << "the script went on at the label";
  EXPECT_EQ(r.dump["I"][7], 0);
  EXPECT_EQ(r.dump["I"][8], 9);
}

TEST(RegisterViewer, EscapeAndTheCloseButtonCloseItWithoutAJump) {
  TestGame game;
  game.AddScenario("QV.dat", "*start\n&1\"「一」\"\n53(@I7,3)\n*far\n&2\"「二」\"\n");
  game.Build();
  std::string open = "keydown CONTROL\nkeydown MENU\nwait 30\nkey INSERT\nwait 60\nkey INSERT\nwait 60\nkey INSERT\nwait 60\nkeyup MENU\nkeyup CONTROL\n";
  RunResult r = game.Run("idle 2000\n" + open + "select 1026 1\nkey ESCAPE\nwait 100\n" + open + "press 1031\nwait 100\nclick 400 300\nidle\n");
  ASSERT_EQ(r.exitCode, 1) << r.stderrText;
  std::vector<json> closes;
  for (const json& s : DialogStates(r))
    if (s.contains("answer")) closes.push_back(s);
  ASSERT_EQ(closes.size(), 2u);
  ExpectClosesWithin50Ms(r);
  EXPECT_EQ(r.dump["I"][7], 3) << "no jump";
}

}  // namespace
}  // namespace qvtest
