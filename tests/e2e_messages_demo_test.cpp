// The demo game played through `qv --headless --sim-clock`: dialogue clicked
// through with screenshots, skipping read messages, hiding the window, the
// history, a branch chosen with the keys, the title menu and the way back to
// it; and a small game of its own for a scene replay's reduced menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/game.h"
#include "tests/support/support.h"

namespace {

using qvtest::json;
using qvtest::RunResult;

// The demo game, built once for all the tests here.
class DemoTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    demo_ = new qvtest::TempDir();
    ASSERT_EQ(Build(), "");
  }
  static std::string Build() {
    std::string out;
    int status = qvtest::RunCommand(std::string(QV_SOURCE_DIR) + "/tools/build-demo.sh " + QV_BIN_DIR + " " +
                                        demo_->path + "/game",
                                    &out);
    return status == 0 ? "" : out;
  }
  static void TearDownTestSuite() {
    delete demo_;
    demo_ = nullptr;
  }
  // Every run starts without a save file, so no message has been read yet.
  RunResult Play(const std::string& input) {
    std::filesystem::remove(demo_->path + "/game/QVSave.dat");
    return qvtest::RunQv({"--game", demo_->path + "/game", "--shots", shots.path}, input);
  }
  std::string Shot(const std::string& name) { return qvtest::ReadFile(shots / (name + ".png")); }

  static qvtest::TempDir* demo_;
  qvtest::TempDir shots;
};

qvtest::TempDir* DemoTest::demo_ = nullptr;

// Through the first scenario's four messages to the title menu, then "はじめから".
const char* const kToTheStory =
    "idle 5000\nclick 400 560\nidle 5000\nclick 400 560\nidle 5000\nclick 400 560\nidle 5000\nclick 400 560\n"
    "idle 5000\nkey DOWN\nkey RETURN\nidle 5000\n";

std::string ClickOn(int messages) {
  std::string s;
  for (int i = 0; i < messages; ++i) s += "click 400 560\nidle 5000\n";
  return s;
}

std::vector<json> Events(const RunResult& r, const std::string& ev) {
  std::vector<json> out;
  for (const json& e : r.trace)
    if (e.value("ev", "") == ev) out.push_back(e);
  return out;
}

// The numbers of the message waits, in order.
std::vector<int> MessageWaits(const RunResult& r) {
  std::vector<int> out;
  for (const json& e : Events(r, "wait"))
    if (e.value("kind", "") == "message") out.push_back(e.value("message", -1));
  return out;
}


TEST_F(DemoTest, DialogueClickedThroughWithScreenshots) {
  std::string input = kToTheStory;
  for (int i = 0; i < 6; ++i) input += "shot m" + std::to_string(i) + "\nclick 400 560\nidle 5000\n";
  RunResult r = Play(input);
  std::vector<std::string> texts = qvtest::EventTexts(r, "text"), speakers = qvtest::EventTexts(r, "text", "speaker");
  ASSERT_GE(texts.size(), 10u);
  const std::vector<std::string> expectedSpeakers = {"係員", "ミナ", "ソウタ", "係員", "ミナ", "ソウタ"};
  EXPECT_EQ(std::vector<std::string>(speakers.begin() + 4, speakers.begin() + 10), expectedSpeakers);
  EXPECT_EQ(texts[4], "「ようこそ。ここはメッセージとメニューのデモです。」") << "the speaker's name is not part of the text";
  EXPECT_NE(texts[7].find("１２３４５６７"), std::string::npos) << texts[7];
  EXPECT_NE(texts[7].find("１回目"), std::string::npos) << "the global register counted this play: " << texts[7];
  EXPECT_EQ(MessageWaits(r), (std::vector<int>{1, 3, 4, 5, 100, 101, 102, 103, 104, 105}));
  for (int i = 0; i < 6; ++i) EXPECT_FALSE(Shot("m" + std::to_string(i)).empty()) << i;
  EXPECT_TRUE(Shot("m0") != Shot("m1"));
  EXPECT_TRUE(Events(r, "errorbox").empty()) << r.stderrText;
}

TEST_F(DemoTest, CtrlSkipsReadMessagesAndStopsAtAnUnreadOne) {
  // read the story once, then ask to hear it again from the branch menu
  std::string input = std::string(kToTheStory) + ClickOn(6) + "key DOWN\nkey DOWN\nkey DOWN\nkey RETURN\n";
  input += "keydown CONTROL\nidle 5000\n";       // the read messages pass; the menu waits
  input += "key DOWN\nkey RETURN\nwait 3000\n";  // the right way: message 106 is new
  RunResult r = Play(input);
  std::vector<int> waits = MessageWaits(r);
  // the second time through, 100-105 were shown but never waited for
  int shownAgain = 0;
  for (const std::string& t : qvtest::EventTexts(r, "text")) shownAgain += t.find("ようこそ。ここは") != std::string::npos;
  EXPECT_EQ(shownAgain, 2);
  EXPECT_EQ(std::count(waits.begin(), waits.end(), 100), 1);
  ASSERT_FALSE(waits.empty());
  EXPECT_EQ(waits.back(), 106) << "an unread message waits although Ctrl is held";
  std::vector<std::string> sounds = qvtest::EventTexts(r, "sound", "name");
  // once in the first scenario, once on the first way through the story, not while skipping
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "chime"), 2);
  EXPECT_EQ(r.dump["I"][12], 0);
}

TEST_F(DemoTest, RightClickHidesAndRestoresWithoutAdvancing) {
  std::string input = std::string(kToTheStory) + "shot before\nrclick 300 300\nwait 200\nshot hidden\n";
  input += "rclick 300 300\nwait 200\nshot back\nclick 400 560\nidle 5000\n";
  RunResult r = Play(input);
  EXPECT_TRUE(Shot("before") == Shot("back"));
  EXPECT_TRUE(Shot("before") != Shot("hidden"));
  EXPECT_EQ(MessageWaits(r), (std::vector<int>{1, 3, 4, 5, 100, 100, 100, 101}))
      << "hiding and showing again announce the same message's wait";
}

TEST_F(DemoTest, HistoryStepsBackTwiceAndAClickReturns) {
  std::string input = std::string(kToTheStory) + ClickOn(3) + "shot current\n";
  input += "key B\nwait 100\nshot back1\nkey B\nwait 100\nshot back2\nclick 400 560\nwait 100\nshot returned\n";
  input += "click 400 560\nidle 5000\n";
  RunResult r = Play(input);
  std::vector<json> history = Events(r, "history");
  ASSERT_EQ(history.size(), 2u);
  EXPECT_EQ(history[0]["text"], "ソウタの声とともに表示されるメッセージです。");
  EXPECT_EQ(history[1]["depth"], 2);
  EXPECT_EQ(history[1]["text"].get<std::string>().rfind("ミナ「クリックで次へ", 0), 0u) << history[1]["text"];
  EXPECT_TRUE(Shot("back1") != Shot("current"));
  EXPECT_TRUE(Shot("back2") != Shot("back1"));
  EXPECT_TRUE(Shot("returned") == Shot("current"));
  std::vector<int> waits = MessageWaits(r);
  ASSERT_GE(waits.size(), 2u);
  EXPECT_EQ(waits.back(), 104) << "the click after the return goes on to the next message";
}

TEST_F(DemoTest, BranchChosenWithDownDownEnter) {
  std::string input = std::string(kToTheStory) + ClickOn(6) + "key DOWN\nkey DOWN\nkey RETURN\nidle 5000\n";
  RunResult r = Play(input);
  EXPECT_EQ(r.dump["I"][12], 1);
  std::vector<std::string> speakers = qvtest::EventTexts(r, "text", "speaker");
  ASSERT_FALSE(speakers.empty());
  EXPECT_EQ(speakers.back(), "乗客Ａ");
  EXPECT_EQ(MessageWaits(r).back(), 107);
}

TEST_F(DemoTest, TitleButtonAsksAndGoesBack) {
  RunResult cancelled = Play(std::string(kToTheStory) + "answer cancel\nclick 645 543\nwait 200\n");
  ASSERT_EQ(qvtest::EventTexts(cancelled, "msgbox").size(), 1u);
  EXPECT_EQ(qvtest::EventTexts(cancelled, "msgbox")[0], "タイトルへ戻ります\nよろしいですか？");
  EXPECT_EQ(qvtest::EventTexts(cancelled, "msgbox", "title")[0], "確認");
  RunResult agreed = Play(std::string(kToTheStory) + "answer ok\nclick 645 543\nidle 5000\n");
  std::vector<json> waits = Events(agreed, "wait");
  ASSERT_FALSE(waits.empty());
  EXPECT_EQ(waits.back()["kind"], "menu") << "the title menu again";
  int menus = 0;
  for (const json& w : waits) menus += w["kind"] == "menu";
  EXPECT_EQ(menus, 2);
  EXPECT_EQ(Events(cancelled, "wait").back()["kind"], "message");
}

TEST_F(DemoTest, ARebuildReplacesThePacksAndKeepsThePlayersSave) {
  std::string game = demo_->path + "/game";
  Play(std::string(kToTheStory) + ClickOn(1));
  std::string save = qvtest::ReadFile(game + "/QVSave.dat");
  ASSERT_FALSE(save.empty());
  std::string pack = qvtest::ReadFile(game + "/Script/ScPack.pak");
  qvtest::WriteFile(game + "/Script/ScPack.pak", "left over from an older build");
  ASSERT_EQ(Build(), "");
  EXPECT_TRUE(qvtest::ReadFile(game + "/QVSave.dat") == save);
  EXPECT_TRUE(qvtest::ReadFile(game + "/Script/ScPack.pak") == pack);
  RunResult again = qvtest::RunQv({"--game", game}, std::string(kToTheStory) + ClickOn(3));
  std::vector<std::string> texts = qvtest::EventTexts(again, "text");
  ASSERT_GE(texts.size(), 8u);
  EXPECT_NE(texts[7].find("２回目"), std::string::npos) << "the saved global register counts the second play: " << texts[7];
}

// Two builds of the demo are the same byte for byte (the noise in its sounds
// and its wipe picture comes from fixed seeds, its PNGs carry no time), so a
// play-through's mix and screenshots can be compared across builds.
TEST_F(DemoTest, TwoBuildsAreTheSameByteForByte) {
  qvtest::TempDir other;
  std::string out;
  ASSERT_EQ(qvtest::RunCommand(std::string(QV_SOURCE_DIR) + "/tools/build-demo.sh " + QV_BIN_DIR + " " +
                                   (other / "game"),
                               &out),
            0)
      << out;
  int compared = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(other / "game")) {
    if (!entry.is_regular_file()) continue;
    std::filesystem::path relative = std::filesystem::relative(entry.path(), other / "game");
    EXPECT_TRUE(qvtest::ReadFile(entry.path()) == qvtest::ReadFile(demo_->path + "/game/" + relative.string()))
        << relative << " differs between two builds";
    ++compared;
  }
  EXPECT_GT(compared, 10);
}

// `make play` without a display: the player's path of demo/play/*.txt.
std::string PlayDemo(const std::string& game, const qvtest::TempDir& out, int* status) {
  std::string text;
  *status = qvtest::RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR=" + out.path +
                                   " XDG_DATA_HOME=" + out.path + " " + QV_SOURCE_DIR + "/tools/play-demo.sh " +
                                   QV_BIN_DIR + " " + game + " " + (out / "play"),
                               &text);
  return text;
}

TEST_F(DemoTest, ThePlayersPathEndsOnACleanTitleAndSaysHowTheGameEnded) {
  qvtest::TempDir out;
  std::string save = "the player's own save";
  qvtest::WriteFile(demo_->path + "/game/QVSave.dat", save);
  int status = -1;
  std::string text = PlayDemo(demo_->path + "/game", out, &status);
  EXPECT_EQ(status, 0) << text;
  EXPECT_NE(text.find("played the demo headless: the play-through reached its last step"), std::string::npos) << text;
  EXPECT_EQ(text.find("exit code"), std::string::npos) << "a normal end is told in words: " << text;
  std::string trace = qvtest::ReadFile(out / "play/trace.jsonl");
  EXPECT_EQ(trace.find("\"errorbox\""), std::string::npos) << trace;
  EXPECT_EQ(qvtest::ReadFile(demo_->path + "/game/QVSave.dat"), save) << "the play-through left the player's save alone";
  // the story's branch was taken, and the title after the scene demo is the one the game opened on
  EXPECT_NE(trace.find("右の道は明るくて"), std::string::npos);
  std::string first = qvtest::ReadFile(out / "play/shots/00-opening-5-title.png");
  ASSERT_FALSE(first.empty()) << text;
  EXPECT_TRUE(qvtest::ReadFile(out / "play/shots/99-title.png") == first)
      << "the title kept something of the scene demo";
}

TEST_F(DemoTest, APlayThatCannotStartIsCalledAFailure) {
  qvtest::TempDir out;
  qvtest::MakeFolders(out / "empty-game");
  int status = -1;
  std::string text = PlayDemo(out / "empty-game", out, &status);
  EXPECT_NE(status, 0) << text;
  EXPECT_NE(text.find("FAILED: the game did not start"), std::string::npos) << text;
}

// A scene replay (global writes off): no save or load, and the title is "SELECT-MEM".
TEST(MessageMenuE2E, SceneReplayOffersNoSaveOrLoad) {
  qvtest::TestGame game;
  game.AddScenario("QV.dat",
                   "17(1)\n&1\"ふつう\"\n78(0)\n&2\"回想\"\n%\n"
                   "*TITLE\n&9\"タイトル\"\n%\n*SELECT-MEM\n&3\"回想の選択\"\n%\n");
  RunResult r = game.Run(
      "idle 5000\nkey S\nidle 5000\nkey ESCAPE\nidle 5000\nkey L\nidle 5000\nkey ESCAPE\nidle 5000\n"
      "click 300 300\nidle 5000\n"
      "key S\nwait 100\nkey L\nwait 100\nkey E\nidle 1000\nkey ESCAPE\nwait 1100\nanswer ok\nkey Q\nidle 5000\n");
  std::vector<int> closed;
  for (const json& e : r.trace)
    if (e.value("ev", "") == "dialog" && e.contains("answer")) closed.push_back(e["id"]);
  EXPECT_EQ(closed, (std::vector<int>{107, 108, 106})) << "save and load in normal play only, the config window always";
  std::vector<std::string> kinds = qvtest::EventTexts(r, "dialog", "kind");
  EXPECT_EQ(kinds, (std::vector<std::string>{"0"})) << "the config window in the replay too";
  // message 1's wait goes on after each dialog, message 2's after the config
  // window; back to the title goes to SELECT-MEM
  EXPECT_EQ(MessageWaits(r), (std::vector<int>{1, 1, 1, 2, 2, 3}));
}

}  // namespace
