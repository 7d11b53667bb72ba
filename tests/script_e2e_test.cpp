// The script language end to end: scenario sources compiled with the
// engine's compiler, run by `qv --headless --sim-clock` with clicks, and
// judged by the trace and the final state dump.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/script/compile.h"
#include "tests/support/game.h"

namespace qvtest {
namespace {

std::string Compiled(const std::string& source) {
  std::string bytes, error;
  EXPECT_EQ(qv::CompileScenario(source, &bytes, kTestScriptKey, &error), 1) << error;
  return bytes;
}

std::vector<json> Events(const RunResult& r, const std::string& ev) {
  std::vector<json> out;
  for (const json& e : r.trace)
    if (e.value("ev", "") == ev) out.push_back(e);
  return out;
}

std::string EndReason(const RunResult& r) {
  std::vector<json> ends = Events(r, "end");
  return ends.empty() ? "" : ends.back().value("reason", "");
}

TEST(ScriptEndToEnd, MessagesRegistersCallsAndAScenarioJump) {
  TestGame game;
  game.script.push_back({"QV.dat", Compiled("::start\n"
                                            "#係員=v001\n"
                                            "&1\"「ようこそ」\"\n"
                                            "!2\"乗客Ａ「はい」\"\n"
                                            "53(@I1,5)53(@G3,7)51(@C1,名前)\n"
                                            "41(sub,0)\n"
                                            "55(@I1,5,Second.dat,there)\n"
                                            "::sub\n"
                                            "53(@I2,2)\n"
                                            "42(0)\n")});
  game.script.push_back({"Second.dat", Compiled("53(@I4,4)\n::there\n53(@I3,3)\nnot a command\n53(@I5,5)\n")});
  RunResult r = game.Run("idle\nclick 400 300\nidle\nclick 400 300\nidle\n");
  ASSERT_EQ(r.exitCode, 1) << r.stderrText;

  std::vector<json> texts = Events(r, "text");
  ASSERT_EQ(texts.size(), 2u) << r.stderrText;
  EXPECT_EQ(texts[0].value("text", ""), "「ようこそ」");
  EXPECT_EQ(texts[0].value("speaker", ""), "係員");  // the voice line's name
  EXPECT_EQ(texts[1].value("text", ""), "「はい」");
  EXPECT_EQ(texts[1].value("speaker", ""), "乗客Ａ");  // from the speaker table
  std::vector<json> sounds = Events(r, "sound");
  ASSERT_FALSE(sounds.empty());
  EXPECT_EQ(sounds[0].value("name", ""), "v001");

  std::vector<std::string> waits;
  for (const json& w : Events(r, "wait")) waits.push_back(w.value("kind", ""));
  EXPECT_EQ(waits, (std::vector<std::string>{"message", "message", "halt"}));
  // the fixture has no voice v001: its read and play messages come first
  EXPECT_EQ(EventTexts(r, "errorbox"),
            (std::vector<std::string>{"v001.wavファイルが読み込めませんでした", "Ｗａｖ再生できませんでした",
                                      "01 無効な文字列があります not a command\n53(@I5,5)"}));

  const json& d = r.dump;
  EXPECT_EQ(d["I"][1], 5);
  EXPECT_EQ(d["I"][2], 2);  // the call ran
  EXPECT_EQ(d["I"][3], 3);  // the jump into the second scenario, at its label
  EXPECT_EQ(d["I"][4], 0);
  EXPECT_EQ(d["I"][5], 0);  // halted before it
  EXPECT_EQ(d["G"][3], 7);
  EXPECT_EQ(d["C"][1], "名前");
  EXPECT_EQ(d.value("scenario", ""), "Second.dat");
  EXPECT_EQ(d["read"], json::array({1, 2}));
  EXPECT_EQ(d.value("check_value", 0), 21);
}

// Where each message's first cell is presented: a new game's first message
// starts at (118, 440) like every later one; command 21 moves only the next.
TEST(ScriptEndToEnd, MessagesStartAtTheTextCursor) {
  TestGame game;
  game.script.push_back({"QV.dat", Compiled("&1\"一\"\n21(200,300)\n&2\"二\"\n&3\"三\"\n%\n")});
  RunResult r = game.Run("idle\nclick 10 10\nidle\nclick 10 10\nidle\nclick 10 10\nwait 500\n",
                         {"--trace-presents"});
  ASSERT_EQ(r.exitCode, 1) << r.stderrText;
  std::vector<std::pair<int, int>> cells;  // the cell-sized presents of the reveals
  for (const json& p : Events(r, "present"))
    if (p.value("w", 0) == 27 && p.value("h", 0) == 28) cells.push_back({p.value("x", -1), p.value("y", -1)});
  EXPECT_EQ(cells, (std::vector<std::pair<int, int>>{{118, 440}, {200, 300}, {118, 440}}));
}

// A click shorter than one reveal pause (100 ms at the normal speed), its
// button up again before the reveal looks, still completes the message; the
// reveal takes it, so the wait after it needs a click of its own.
TEST(ScriptEndToEnd, AQuickClickDuringTheRevealCompletesTheMessage) {
  TestGame game;
  game.script.push_back({"QV.dat", Compiled("&1\"あいうえおかきくけこさしすせそたちつてとなにぬね\"\n&2\"二\"\n%\n")});
  game.Run("wait 10\n");  // makes the save file, to set the normal speed in
  std::string out;
  ASSERT_EQ(RunCommand(QvTool() + " save edit '" + game.dir / "QVSave.dat" + "' --set-setting message_speed=100" +
                           " --profile '" + game.dir / "qv-profile.toml" + "'",
                       &out),
            0)
      << out;
  for (int at = 300; at < 400; at += 20) {  // some clicks fall wholly between two of the reveal's looks
    RunResult r = game.Run("wait " + std::to_string(at) + "\nclick 400 300\nwait 3000\n", {"--trace-presents"});
    int cells = 0;
    for (const json& p : Events(r, "present")) cells += p.value("w", 0) == 27 && p.value("h", 0) == 28;
    EXPECT_LT(cells, 24) << "clicked at " << at << ": the reveal went on to the end";
    std::vector<std::string> waits = EventTexts(r, "wait", "message");
    EXPECT_EQ(waits, std::vector<std::string>{"1"}) << "clicked at " << at;
  }
}

// Every message wait names its message in the trace, a number without a
// read flag (negative, or past the last flag) too.
TEST(ScriptEndToEnd, MessageWaitsNameTheirMessage) {
  TestGame game;
  game.script.push_back({"QV.dat", Compiled("&-1\"一\"\n&0\"二\"\n&50000\"三\"\n%\n")});
  RunResult r = game.Run("idle\nclick 10 10\nidle\nclick 10 10\nidle\nclick 10 10\nwait 500\n");
  std::vector<int> numbers;
  for (const json& w : Events(r, "wait")) {
    ASSERT_TRUE(w.contains("message")) << w.dump();
    numbers.push_back(w["message"]);
  }
  EXPECT_EQ(numbers, (std::vector<int>{-1, 0, 50000}));
}

TEST(ScriptEndToEnd, EndStatementClosesTheGame) {
  TestGame game;
  game.script.push_back({"QV.dat", Compiled("53(@I1,1)\n%\n53(@I1,2)\n")});
  RunResult r = game.Run("wait 1000\n");
  EXPECT_EQ(r.exitCode, 1) << r.stderrText;
  EXPECT_EQ(EndReason(r), "end");
  EXPECT_EQ(r.dump["I"][1], 1);
  EXPECT_TRUE(EventTexts(r, "errorbox").empty());
}

TEST(ScriptEndToEnd, ShutdownWhileTheScriptWaits) {
  struct Case {
    const char* source;
    const char* wait;
  } cases[] = {
      {"&1\"待っています\"\n53(@I1,1)\n", "message"},
      {"47(100000)53(@I1,1)\n", nullptr},
      {"53(@I1,0)\n", "halt"},
  };
  for (const Case& c : cases) {
    TestGame game;
    game.script.push_back({"QV.dat", Compiled(c.source)});
    RunResult r = game.Run("wait 500\nend\n");
    EXPECT_EQ(r.exitCode, 1) << c.source << r.stderrText;
    EXPECT_EQ(EndReason(r), "script") << c.source;
    EXPECT_EQ(r.dump["I"][1], 0) << c.source;
    std::vector<json> waits = Events(r, "wait");
    if (c.wait) {
      ASSERT_EQ(waits.size(), 1u) << c.source;
      EXPECT_EQ(waits[0].value("kind", ""), c.wait);
    } else {
      EXPECT_TRUE(waits.empty()) << c.source;
    }
  }
}

}  // namespace
}  // namespace qvtest
