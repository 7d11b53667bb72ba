// Start-up, bootstrap and shutdown through `qv --headless --sim-clock`, on
// small game folders built by the tests.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "platform/codepage.h"
#include "tests/support/game.h"

namespace qvtest {
namespace {

const char* kEndsAtOnce = "%\n";

std::string LastEnd(const RunResult& r) {
  const json* e = nullptr;
  for (const json& ev : r.trace)
    if (ev.value("ev", "") == "end") e = &ev;
  return e ? e->value("reason", "") : "";
}

TEST(Startup, EndStatementShutsDownNormally) {
  TestGame game;
  game.AddScenario("QV.dat", kEndsAtOnce);
  RunResult r = game.Run("wait 10000\n");
  EXPECT_EQ(r.exitCode, 1) << r.stderrText;
  EXPECT_TRUE(EventTexts(r, "errorbox").empty()) << r.stderrText;
  EXPECT_EQ(LastEnd(r), "end");
  ASSERT_FALSE(r.trace.empty());
  EXPECT_EQ(r.trace.back().value("ev", ""), "exit");
  EXPECT_EQ(r.trace.back().value("code", -1), 1);
  EXPECT_EQ(r.dump.value("scenario", ""), "QV.dat");
  // the exit write leaves a save file in the working folder
  EXPECT_EQ(ReadFile(game.dir / "QVSave.dat").size(), 1291961u);
}

struct FailureCase {
  const char* name;
  void (*arrange)(TestGame&);
  std::vector<std::string> boxes;  // every error box, in order
  int exitCode;
};

const FailureCase kFailures[] = {
    {"no picture pack", [](TestGame& g) { g.cgPack = false; }, {"ＣＧパックファイルが読み込めませんでした"}, 1},
    {"no wave pack", [](TestGame& g) { g.wavePack = false; }, {"Ｗａｖｅパックファイルが読み込めませんでした"}, 0},
    {"no script pack", [](TestGame& g) { g.scriptPack = false; }, {"スクリプトパックファイルが読み込めませんでした"}, 1},
    {"no RTWndBM",
     [](TestGame& g) { g.RemoveCg("RTWndBM.bmp"); },
     {"ＣＧファイル読み込み失敗しました RTWndBM", "ウインドウパーツマスク画像が読み込めませんでした"},
     0},
    {"no QV.dat anywhere", [](TestGame&) {}, {"シナリオファイルがオープンできませんでした Script\\QV.dat"}, 1},
};

TEST(Startup, FailuresShowTheirMessages) {
  for (const FailureCase& c : kFailures) {
    TestGame game;
    if (std::string(c.name) != "no QV.dat anywhere") game.AddScenario("QV.dat", kEndsAtOnce);
    c.arrange(game);
    RunResult r = game.Run("wait 200\n");
    EXPECT_EQ(EventTexts(r, "errorbox"), c.boxes) << c.name << "\n" << r.stderrText;
    EXPECT_EQ(r.exitCode, c.exitCode) << c.name;
  }
}

TEST(Startup, ScenarioFallsBackToTheLooseFile) {
  TestGame game;
  game.loose["Script/qv.dat"] = ScenarioFromLines("%\n");
  RunResult r = game.Run("wait 10000\n");
  EXPECT_TRUE(EventTexts(r, "errorbox").empty()) << r.stderrText;
  EXPECT_EQ(LastEnd(r), "end");
}

TEST(Startup, MissingDataFileStillBootstraps) {
  // the index opens, the data file is missing: the first read reports it
  TestGame game;
  game.AddScenario("QV.dat", kEndsAtOnce);
  game.Build();
  std::remove((game.dir / "Script/ScPack.pak").c_str());
  RunResult r = RunQv({"--game", game.dir.path}, "wait 100\n");
  std::vector<std::string> boxes = EventTexts(r, "errorbox");
  ASSERT_GE(boxes.size(), 1u) << r.stderrText;
  EXPECT_NE(boxes[0].find("パックデータ内の QV.dat "), std::string::npos) << boxes[0] << boxes.size();
}

TEST(Startup, ScreenBelowSixteenBitsIsRefused) {
  TestGame game;
  game.AddScenario("QV.dat", kEndsAtOnce);
  RunResult r = game.Run("", {"--bpp", "8"});
  EXPECT_EQ(EventTexts(r, "errorbox"),
            std::vector<std::string>{"画面カラーを65535色(16Bit High Color)以上に設定してください"});
}

TEST(Startup, ProfileProblemsNameTheFile) {
  TestGame game;
  game.AddScenario("QV.dat", kEndsAtOnce);
  game.profile = "scramble_key = \"too short\"\n";
  RunResult r = game.Run();
  std::vector<std::string> boxes = EventTexts(r, "errorbox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("ゲームプロファイルが読み込めませんでした"), std::string::npos);
  EXPECT_NE(boxes[0].find("qv-profile.toml"), std::string::npos);
  EXPECT_NE(boxes[0].find("scramble_key"), std::string::npos);
  EXPECT_EQ(r.exitCode, 1);
}

// Without --game the engine finds its installation through qv.ifo.
TEST(Startup, InstallInformationFile) {
  TempDir c;
  TestGame game;
  game.AddScenario("QV.dat", kEndsAtOnce);
  game.Build();
  std::string ifo = "C:\\Documents and Settings\\x\\Application Data\\Vessa\\qv.ifo";
  // install root E:\Games\ with the game in E:\Games\Vessa\QV\ (letter case as copied from a disc)
  MakeFolders(c / "e/Games/VESSA");
  std::string command = "cp -r '" + game.dir.path + "' '" + c.path + "/e/Games/VESSA/qv'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::string user = [] {
    std::string out;
    RunCommand("id -un", &out);
    return out.substr(0, out.find('\n'));
  }();
  std::string ifoDir = c.path + "/c/Documents and Settings/" + user + "/Application Data/Vessa";
  struct Case {
    const char* os;
    std::string folder;
  } cases[] = {{"5.1", ifoDir}, {"98", c.path + "/c/WINDOWS"}};
  for (const Case& k : cases) {
    std::filesystem::remove_all(c.path + "/c");
    RunResult missing = RunQv({"--drive", "E=" + c.path + "/e", "--drive", "C=" + c.path + "/c", "--os", k.os});
    EXPECT_EQ(EventTexts(missing, "errorbox"), std::vector<std::string>{"ゲームがインストールされていません"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.stderrText.find("qv --game DIR"), std::string::npos) << "the way out:\n" << missing.stderrText;

    WriteFile(k.folder + "/qv.ifo", "");
    RunResult empty = RunQv({"--drive", "E=" + c.path + "/e", "--drive", "C=" + c.path + "/c", "--os", k.os});
    EXPECT_EQ(EventTexts(empty, "errorbox"), std::vector<std::string>{"ゲームがインストールされていません"});
    EXPECT_FALSE(std::filesystem::exists(k.folder + "/qv.ifo")) << "the empty file is deleted";

    WriteFile(k.folder + "/qv.ifo", "\"E:\\Games\\vessa\\QV\\\"\r\n10 ");
    RunResult found = RunQv({"--drive", "E=" + c.path + "/e", "--drive", "C=" + c.path + "/c", "--os", k.os}, "wait 10000\n");
    EXPECT_TRUE(EventTexts(found, "errorbox").empty()) << k.os << found.stderrText;
    EXPECT_EQ(LastEnd(found), "end") << k.os;
    EXPECT_TRUE(std::filesystem::exists(c.path + "/e/Games/VESSA/qv/QVSave.dat"));
  }
  (void)ifo;
}

// A QVSave.dat that is a folder cannot be opened nor kept aside: the game
// says the file cannot be made, runs on the defaults, and its exit write
// fails without touching the folder.
TEST(Startup, ASaveFileThatIsAFolderIsLeftAlone) {
  TestGame game;
  game.AddScenario("QV.dat", kEndsAtOnce);
  game.Build();
  MakeFolders(game.dir / "QVSave.dat");
  RunResult r = RunQv({"--game", game.dir.path}, "wait 1000\n");
  EXPECT_EQ(r.exitCode, 1) << r.stderrText;
  EXPECT_EQ(EventTexts(r, "msgbox"),
            std::vector<std::string>{"セーブファイルが作成できませんでした\nＨＤの空き容量が足りないか、又はＨＤのエラーです"});
  EXPECT_EQ(EventTexts(r, "errorbox"), std::vector<std::string>{"セーブファイルが開けません"}) << "the exit write";
  EXPECT_EQ(r.dump["settings"].value("message_speed", -1), 50) << "the defaults";
  EXPECT_TRUE(std::filesystem::is_directory(game.dir / "QVSave.dat"));
  EXPECT_FALSE(std::filesystem::exists(game.dir / "QVSave.dat.damaged-1"));
}

// A wrong command line ends qv with 2 and says why; --help is no error.
TEST(Startup, CommandLineMistakesEndWithCodeTwo) {
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    const char* said;  // a piece of what stderr says
  } cases[] = {
      {{"--no-such-option"}, 2, "--no-such-option"},
      {{"--timeout-ms", "soon"}, 2, "soon"},
      {{"--os", "os/2"}, 2, "unknown --os"},
      {{"--help"}, 0, ""},
  };
  for (const Case& c : cases) {
    RunResult r = RunQv(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args[0] << "\n" << r.stderrText;
    EXPECT_NE(r.stderrText.find(c.said), std::string::npos) << c.args[0] << "\n" << r.stderrText;
    EXPECT_TRUE(r.trace.empty()) << c.args[0] << ": the engine did not start";
  }
}

// --help lists the options and --version names the program, both on stdout with 0.
TEST(Startup, HelpAndVersionAnswerAndEnd) {
  struct Case {
    const char* arg;
    const char* said;
  } cases[] = {{"--help", "--game"}, {"--help", "--version"}, {"--version", "qv 0."}};
  for (const Case& c : cases) {
    std::string out;
    int status = RunCommand(std::string(QV_BIN_DIR) + "/qv " + c.arg, &out);
    EXPECT_EQ(status, 0) << c.arg;
    EXPECT_NE(out.find(c.said), std::string::npos) << c.arg << "\n" << out;
  }
}

// One copy per installation: while a game runs, a second copy of the same
// installation (however its folder is spelled) ends at once with 0 and says
// why on stderr; a copy of another installation runs beside it.
TEST(Startup, OneCopyPerInstallation) {
  TestGame first, other;
  first.AddScenario("QV.dat", "&1\"待っています\"\n%\n");
  other.AddScenario("QV.dat", kEndsAtOnce);
  first.Build();
  other.Build();
  TempDir work;
  MakeFolders(work / "c");
  const std::string env = "XDG_RUNTIME_DIR='" + work.path + "' ";
  const std::string qv = std::string(QV_BIN_DIR) + "/qv --headless --no-startup-wait --drive C='" + work.path +
                         "/c' --registry '" + work.path + "/registry.json'";
  // the first copy runs on the real clock and waits for a click that never comes, until the test ends it
  WriteFile(work / "first.txt", "idle\nwait 600000\n");
  ASSERT_EQ(std::system((env + qv + " --game '" + first.dir.path + "' --input '" + work.path + "/first.txt' --trace '" +
                         work.path + "/first.jsonl' 2>/dev/null & echo $! > '" + work.path + "/first.pid'")
                            .c_str()),
            0);
  struct Stop {
    std::string pidFile;
    ~Stop() { std::system(("kill -KILL $(cat '" + pidFile + "') 2>/dev/null").c_str()); }
  } stop{work / "first.pid"};
  ASSERT_TRUE(qvtest::WaitFor([&] { return ReadFile(work / "first.jsonl").find("\"wait\"") != std::string::npos; }))
      << "the first copy did not start";

  struct Case {
    const char* name;
    std::string folder;
    int exitCode;
    bool refused;
  } cases[] = {
      {"the same installation", first.dir.path, 0, true},
      {"the same installation by another path", first.dir.path + "/./Script/..", 0, true},
      {"another installation", other.dir.path, 1, false},
  };
  for (const Case& c : cases) {
    std::string out;
    int status = RunCommand(env + qv + " --sim-clock --game '" + c.folder + "'", &out);
    EXPECT_EQ(status, c.exitCode) << c.name << "\n" << out;
    EXPECT_EQ(out.find("another copy of the game is running from " +
                       std::filesystem::canonical(first.dir.path).string()) != std::string::npos,
              c.refused)
        << c.name << "\n" << out;
    EXPECT_EQ(out.find("エラー"), std::string::npos) << c.name << "\n" << out;
  }
  EXPECT_TRUE(std::filesystem::exists(other.dir / "QVSave.dat"));
}

}  // namespace
}  // namespace qvtest

namespace qvtest {
namespace {

struct HaltCase {
  const char* script;
  std::vector<std::string> boxes;
};

// Invalid statements halt the script; the engine still shuts down cleanly
// when asked to (here: the input script ending).
TEST(Interpreter, InvalidStatementsHaltAndShutdownStillWorks) {
  const HaltCase cases[] = {
      // the rest of the line is read from after the CR, so it is the next line
      {"これは文です\n%\n", {"01 無効な文字列があります これは文です\n%"}},
      {"12,3)\n%\n", {"01 無効な文字列があります 123)"}},
      {"7(1)\n%\n", {"無効な文字列があります 1)"}},
      {"101(1,2)\n%\n", {"無効な文字列があります 1,2)"}},
      {"-1()\n%\n", {"無効な文字列があります )"}},
  };
  for (const HaltCase& c : cases) {
    TestGame game;
    game.AddScenario("QV.dat", c.script);
    RunResult r = game.Run("idle 10000\nwait 500\n");
    EXPECT_EQ(EventTexts(r, "errorbox"), c.boxes) << c.script;
    EXPECT_EQ(LastEnd(r), "script") << c.script << ": the end statement after the halt never runs";
    EXPECT_EQ(EventTexts(r, "wait", "kind"), std::vector<std::string>{"halt"}) << c.script;
    EXPECT_EQ(r.exitCode, 1);
  }
}

TEST(Interpreter, MissingLabelGoesOn) {
  TestGame game;
  game.AddScenario("QV.dat", "GNowhere\n53(@I7,3)\n%\n");
  RunResult r = game.Run("wait 10000\n");
  EXPECT_EQ(EventTexts(r, "errorbox"), std::vector<std::string>{"シナリオナンバー Nowhere がありません "});
  EXPECT_EQ(LastEnd(r), "end");
  EXPECT_EQ(r.dump["I"][7], 3);
}

TEST(Interpreter, LabelsCommentsBracesAndNoteLines) {
  TestGame game;
  game.AddScenario("QV.dat",
                   "; a comment\n/ another\n$note here\nGThere\n53(@I1,99)\n%\n*There\n{\n53(@I2,2)\n}\n%\n");
  RunResult r = game.Run("wait 10000\n");
  EXPECT_TRUE(EventTexts(r, "errorbox").empty()) << r.stderrText;
  EXPECT_EQ(r.dump["I"][1], 0);
  EXPECT_EQ(r.dump["I"][2], 2);
  EXPECT_EQ(LastEnd(r), "end");
}

TEST(Interpreter, ShutdownWhileWaitingForAClick) {
  TestGame game;
  game.AddScenario("QV.dat", "&1\"クリックを待ちます\"\n%\n");
  RunResult r = game.Run("idle 10000\n");
  EXPECT_EQ(EventTexts(r, "wait", "kind"), std::vector<std::string>{"message"});
  EXPECT_EQ(LastEnd(r), "script");
  EXPECT_EQ(r.exitCode, 1);
}

// The confirmation's controls as the trace lists them when it opens.
std::vector<std::string> QuitControlTexts(const RunResult& r) {
  std::vector<std::string> texts;
  for (const json& e : r.trace)
    if (e.value("ev", "") == "dialog" && e.value("id", 0) == 101 && e.contains("controls")) {
      for (const json& c : e["controls"]) texts.push_back(c.value("kind", "") + " " + std::to_string(c.value("id", 0)) + " " + c.value("text", ""));
      break;
    }
  return texts;
}

TEST(Interpreter, QuitConfirmationAnswers) {
  TestGame game;
  game.AddScenario("QV.dat", "&1\"待機\"\n%\n");
  struct Case {
    const char* name;
    const char* input;
    const char* end;  // "script": the game went on after the answer
    int answer;
  };
  const Case kCases[] = {
      {"answer cancel", "idle 10000\nanswer cancel\nquit\nwait 300\n", "script", 2},
      {"answer ok", "idle 10000\nanswer ok\nquit\nwait 300\n", "close", 1},
      {"nothing queued: OK, as a box", "idle 10000\nquit\nwait 300\n", "close", 1},
      {"press Cancel", "idle 10000\nquit\npress 2\nwait 300\n", "script", 2},
      {"press OK", "idle 10000\nquit\npress 1\nwait 300\n", "close", 1},
      {"Escape in the dialog", "idle 10000\nkey ESCAPE\nkey ESCAPE\nwait 300\n", "script", 2},
      {"Enter presses the default OK", "idle 10000\nkey ESCAPE\nkey RETURN\nwait 300\n", "close", 1},
  };
  for (const Case& c : kCases) {
    RunResult r = game.Run(c.input);
    EXPECT_EQ(QuitControlTexts(r), (std::vector<std::string>{"static -1 終了します　よろしいですか？", "button 1 OK",
                                                             "button 2 ｷｬﾝｾﾙ"}))
        << c.name;
    EXPECT_EQ(EventTexts(r, "dialog", "answer"), std::vector<std::string>{std::to_string(c.answer)}) << c.name;
    EXPECT_EQ(LastEnd(r), c.end) << c.name << "\n" << r.stderrText;
  }
}

TEST(Interpreter, SameInputGivesTheSameTraceAndPixels) {
  TestGame game;
  game.AddScenario("QV.dat", "0(BG,1)\n3(0)\n&1\"一\"\n&2\"二\"\n%\n");
  game.cg.push_back({"BG.bmp", Bmp16(800, 600, [](int x, int y) { return static_cast<uint16_t>((x ^ y) & 0x7FFF); })});
  std::string input = "idle 5000\nclick 10 10\nidle 5000\nclick 10 10\nidle 5000\n";
  RunResult a = game.Run(input, {"--trace-presents"});
  std::remove((game.dir / "QVSave.dat").c_str());  // the same start: a new save file gives the live game its music states
  RunResult b = game.Run(input, {"--trace-presents"});
  ASSERT_FALSE(a.trace.empty());
  EXPECT_EQ(a.trace, b.trace);
  EXPECT_EQ(a.dump, b.dump);
}

}  // namespace
}  // namespace qvtest

namespace qvtest {
namespace {

// Global registers, settings and read flags live in the save file: a second
// run over the same folder finds them, and Ctrl passes the message read before.
TEST(Restart, GlobalsAndReadFlagsSurvive) {
  TestGame game;
  game.AddScenario("QV.dat", "50(@G7,@G7,+,5)\n&42\"一度読んだメッセージ\"\n&43\"二つ目\"\n%\n");
  RunResult first = game.Run("idle 5000\nclick 10 10\nidle 5000\nclick 10 10\nwait 500\n");
  EXPECT_EQ(first.dump["G"][7], 5);
  EXPECT_EQ(first.dump["read"], json({42, 43}));
  ASSERT_EQ(ReadFile(game.dir / "QVSave.dat").size(), 1291961u);

  // the second run: G7 counts on, and holding Ctrl passes both read messages without a wait
  RunResult second = game.Run("keydown CONTROL\nwait 3000\n");
  EXPECT_EQ(second.dump["G"][7], 10);
  EXPECT_EQ(second.dump["check_value"], 30);
  EXPECT_TRUE(EventTexts(second, "wait", "kind").empty()) << "a read message waited although Ctrl was held";
  std::vector<std::string> end = EventTexts(second, "end", "reason");
  EXPECT_EQ(end, std::vector<std::string>{"end"});
}

}  // namespace
}  // namespace qvtest
