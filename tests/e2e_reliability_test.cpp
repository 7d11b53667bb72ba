// No state a file can put the engine in keeps it from quitting, stop signals
// end it through its shutdown, and progress reaches the disk during play.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/save/records.h"
#include "engine/save/save_codec.h"
#include "platform/codepage.h"
#include "tests/support/game.h"
#include "tests/support/xvfb.h"

namespace qvtest {
namespace {

constexpr size_t kSaveFileSize = 1291961;

const json* Last(const std::vector<json>& trace, const std::string& ev) {
  const json* found = nullptr;
  for (const json& e : trace)
    if (e.value("ev", "") == ev) found = &e;
  return found;
}

// The block of a save file; null when the file is not one.
std::unique_ptr<qv::PersistentState> Decode(const std::string& path) {
  std::string file = ReadFile(path);
  auto state = std::make_unique<qv::PersistentState>();
  std::vector<uint8_t> bytes(file.begin(), file.end());
  if (!qv::DecodeSaveFile(bytes, kTestScrambleKey, state.get(), nullptr)) return nullptr;
  return state;
}

struct QuitCase {
  const char* name;
  bool zeroSaveFile;  // all zero bytes: every setting unscrambles to nonsense
  const char* script;
  const char* input = "wait 3000\nquit\n";
  int openDialog = 0;  // the dialog the quit comes in (107: the save dialog)
};

// A quit asked for in the middle of a very long wait ends the engine within a
// second of engine time, and the exit write happens.
TEST(Reliability, QuitEndsEveryWaitWithinASecond) {
  const QuitCase kCases[] = {
      {"reveal with the message speed of an all-zero save file", true,
       "&1\"このメッセージは一文字ずつゆっくり表示されます\"\n%\n"},
      {"a script wait of ten minutes", false, "47(600000)\n%\n"},
      {"a halted script", false, "53(@I1,1)\n"},
      {"the save dialog", false, "17(1)\n&1\"セーブします\"\n%\n", "idle\nkey S\nwait 3000\nquit\n", 107},
  };
  for (const QuitCase& c : kCases) {
    TestGame game;
    game.AddScenario("QV.dat", c.script);
    if (c.zeroSaveFile) game.loose["QVSave.dat"] = std::string(kSaveFileSize, '\0');
    RunResult r = game.Run(c.input);
    EXPECT_EQ(r.exitCode, 1) << c.name << "\n" << r.stderrText;
    const json* answer = nullptr;  // the quit confirmation's
    for (const json& e : r.trace)
      if (e.value("ev", "") == "dialog" && e.value("id", 0) == 101 && e.contains("answer") && !answer) answer = &e;
    const json* exit = Last(r.trace, "exit");
    ASSERT_TRUE(answer && exit) << c.name;
    EXPECT_EQ(answer->value("answer", 0), 1) << c.name;
    if (c.openDialog) {
      const json* opened = nullptr;
      for (const json& e : r.trace)
        if (e.value("ev", "") == "dialog" && e.value("id", 0) == c.openDialog && !opened) opened = &e;
      ASSERT_NE(opened, nullptr) << c.name;
      EXPECT_LT(opened->value("t", 0), answer->value("t", 0)) << c.name;
    }
    EXPECT_LE(exit->value("t", 0) - answer->value("t", 0), 1000) << c.name << ": from OK to the exit";
    auto saved = Decode(game.dir / "QVSave.dat");
    ASSERT_TRUE(saved) << c.name;
    EXPECT_GE(saved->messageSpeed, 0) << c.name;
    EXPECT_LE(saved->messageSpeed, 1000) << c.name;
    if (c.zeroSaveFile) {
      EXPECT_NE(ReadFile(game.dir / "QVSave.dat"), std::string(kSaveFileSize, '\0'));
    }
  }
}

// The save file is removed while the game waits; only the exit write can bring it back.
void ExpectSignalEndsTheRun(BackgroundQv& run, const std::string& saveFile, int signal) {
  auto waiting = [&] {
    for (const json& e : run.Trace())
      if (e.value("ev", "") == "wait") return true;
    return false;
  };
  ASSERT_TRUE(WaitFor(waiting)) << ReadFile(run.work / "stderr.txt");
  std::filesystem::remove(saveFile);
  kill(run.pid, signal);
  int status = run.WaitForExit(30);
  ASSERT_NE(status, -1) << "signal " << signal << " did not end the run";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "signal " << signal << ": status " << status;
  EXPECT_EQ(ReadFile(saveFile).size(), kSaveFileSize) << "signal " << signal << ": the exit write";
  std::vector<json> trace = run.Trace();
  const json* end = Last(trace, "end");
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(end->value("reason", ""), "signal");
  const json* noted = Last(trace, "signal");
  ASSERT_NE(noted, nullptr);
  EXPECT_EQ(noted->value("signal", 0), signal);
}

TEST(Reliability, StopSignalsEndTheHeadlessRunnerThroughItsShutdown) {
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    TestGame game;
    game.AddScenario("QV.dat", "&1\"待っています\"\n%\n");
    game.Build();
    BackgroundQv run;
    StartQv(&run, {"--game", game.dir.path}, "wait 600000\n", false);
    ExpectSignalEndsTheRun(run, game.dir / "QVSave.dat", signal);
  }
}

// A stop signal while the quit confirmation asks answers it Cancel, and the
// signal's own close follows.
TEST(Reliability, AStopSignalAnswersTheQuitConfirmationCancelFirst) {
  TestGame game;
  game.AddScenario("QV.dat", "&1\"待っています\"\n%\n");
  game.Build();
  BackgroundQv run;
  StartQv(&run, {"--game", game.dir.path}, "idle\nquit\nmove 1 1\nwait 600000\n", false);
  auto asking = [&] {
    for (const json& e : run.Trace())
      if (e.value("ev", "") == "dialog" && e.value("id", 0) == 101 && e.contains("controls")) return true;
    return false;
  };
  ASSERT_TRUE(WaitFor(asking)) << ReadFile(run.work / "stderr.txt");
  ExpectSignalEndsTheRun(run, game.dir / "QVSave.dat", SIGTERM);
  std::vector<json> trace = run.Trace();
  const json* answer = nullptr;
  for (const json& e : trace)
    if (e.value("ev", "") == "dialog" && e.value("id", 0) == 101 && e.contains("answer")) answer = &e;
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer->value("answer", 0), 2);
  EXPECT_LE(answer->value("t", 0), Last(trace, "end")->value("t", 0));
}

// A minute of play, then a kill: nothing of the shutdown runs, yet the read
// marks and registers of that minute are in the save file, written whole.
TEST(Reliability, AKilledProcessKeepsTheProgressOfTheMinuteBefore) {
  TestGame game;
  game.AddScenario("QV.dat", "53(@G5,7)\n&1\"一\"\n&2\"二\"\n&3\"三\"\n&4\"四\"\n%\n");
  game.Build();
  BackgroundQv run;
  std::string clicks = "idle\nclick 400 300\nidle\nclick 400 300\nidle\nclick 400 300\nidle\n";
  StartQv(&run, {"--game", game.dir.path}, clicks + "wait 70000\nwait 100000000\n");
  std::string saveFile = game.dir / "QVSave.dat";
  auto progressWritten = [&] {
    auto saved = Decode(saveFile);
    return saved && saved->readFlags[3] == 1;
  };
  ASSERT_TRUE(WaitFor(progressWritten, 120)) << ReadFile(run.work / "stderr.txt");
  kill(run.pid, SIGKILL);
  int status = run.WaitForExit(30);
  ASSERT_TRUE(WIFSIGNALED(status)) << status;

  auto saved = Decode(saveFile);
  ASSERT_TRUE(saved);
  EXPECT_EQ(ReadFile(saveFile).size(), kSaveFileSize);
  for (int m : {1, 2, 3}) EXPECT_EQ(saved->readFlags[m], 1) << "message " << m;
  EXPECT_EQ(saved->readFlags[4], 0) << "the message still waiting was not read";
  EXPECT_EQ(saved->G[5], 7);
  EXPECT_EQ(saved->checkValue, 21);
  EXPECT_EQ(saved->messageSpeed, 50);
  EXPECT_FALSE(std::filesystem::exists(saveFile + ".tmp"));
  const json* exit = Last(run.Trace(), "exit");
  EXPECT_EQ(exit, nullptr) << "the run was killed, not shut down";
}

struct MessageCase {
  const char* name;
  void (*damage)(TestGame&);  // after the game is built
  std::vector<std::string> boxes;  // the beginning of each error box, in order
  int exitCode;
};

const char* const kScriptPackMissing = "スクリプトパックファイルが読み込めませんでした";

const MessageCase kMessageCases[] = {
    {"a script pack of another profile",
     [](TestGame& g) { WritePackFiles(g.dir / "Script/ScPack", g.script, 12345, std::string(46, 'k').c_str()); },
     {"パックの索引ファイル Z:\\Script\\ScPack.idx がゲームプロファイルと合っていません", kScriptPackMissing},
     1},
    {"an empty script pack index", [](TestGame& g) { WriteFile(g.dir / "Script/ScPack.idx", ""); },
     {"パックの索引ファイル Z:\\Script\\ScPack.idx が短すぎます（0 バイト、280004 バイト必要です）", kScriptPackMissing},
     1},
    {"a short script pack index",
     [](TestGame& g) { WriteFile(g.dir / "Script/ScPack.idx", ReadFile(g.dir / "Script/ScPack.idx").substr(0, 1000)); },
     {"パックの索引ファイル Z:\\Script\\ScPack.idx が短すぎます（1000 バイト", kScriptPackMissing},
     1},
    {"an index with bytes after it plays",
     [](TestGame& g) { WriteFile(g.dir / "Script/ScPack.idx", ReadFile(g.dir / "Script/ScPack.idx") + "trailing"); },
     {},
     1},
};

TEST(Reliability, MessagesPointAtTheRealProblem) {
  for (const MessageCase& c : kMessageCases) {
    TestGame game;
    game.AddScenario("QV.dat", "%\n");
    game.Build();
    c.damage(game);
    RunResult r = RunQv({"--game", game.dir.path}, "wait 1000\n");
    std::vector<std::string> boxes = EventTexts(r, "errorbox");
    ASSERT_EQ(boxes.size(), c.boxes.size()) << c.name << "\n" << r.stderrText;
    for (size_t i = 0; i < boxes.size(); ++i) EXPECT_EQ(boxes[i].rfind(c.boxes[i], 0), 0u) << c.name << ": " << boxes[i];
    EXPECT_EQ(r.exitCode, c.exitCode) << c.name;
  }
}

// A jump to a label that a damaged table points past the text names the
// scenario and goes on, instead of stopping the script on a black screen.
TEST(Reliability, ADamagedLabelTableIsReportedWithTheScenario) {
  TestGame game;
  std::string text = platform::Utf8ToSjis("GTITLE\r\n&1\"続きます\"\r\n%\r\n");
  game.script.push_back({"QV.dat", ScenarioFile(text, {{"TITLE", 7000000}})});
  RunResult r = game.Run("idle\nclick 400 300\nidle\n");
  EXPECT_EQ(EventTexts(r, "errorbox"),
            std::vector<std::string>{"シナリオ QV.dat のラベルテーブルが壊れています\nラベル TITLE の位置 7000000 はスクリプトの外です"});
  EXPECT_EQ(EventTexts(r, "text"), std::vector<std::string>{"続きます"});
  const json* end = Last(r.trace, "end");
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(end->value("reason", ""), "end");
}

}  // namespace
}  // namespace qvtest
