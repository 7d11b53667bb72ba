// The install folder browser (command 93) end to end: the tree of mapped
// drives and their folders, driven by the headless runner's select and
// press, and what reaches the script's string register.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/disc.h"
#include "tests/support/game.h"

namespace qvtest {
namespace {

constexpr int kTree = 1003, kStatus = 1002;

// The browser's dialog events (id 93), in order.
std::vector<json> BrowserEvents(const RunResult& r) {
  std::vector<json> out;
  for (const json& e : TraceEvents(r, "dialog"))
    if (e.value("id", 0) == 93 && e.contains("controls")) out.push_back(e);
  return out;
}

const json* Control(const json& dialogEvent, int id) {
  for (const json& c : dialogEvent["controls"])
    if (c.value("id", 0) == id) return &c;
  return nullptr;
}

std::vector<std::string> TreeLines(const json& dialogEvent) {
  const json* tree = Control(dialogEvent, kTree);
  return tree ? (*tree)["items"].get<std::vector<std::string>>() : std::vector<std::string>{};
}

// C: holds Games\Vessa and Program Files; Q: is a disc image with Setup.
class FolderBrowser : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeFolders(drives / "c/Games/Vessa");
    MakeFolders(drives / "c/Program Files");
    WriteFile(drives / "src/Setup/inst01.bmp", "x");
    MakeDiscImage(drives / "src", drives / "disc.iso", "QV_DISC");
  }
  RunResult Play(const std::string& script, const std::string& input) {
    std::erase_if(game.script, [](const auto& member) { return member.first == "QV.dat"; });
    game.AddScenario("QV.dat", script);
    return game.Run(input, {"--drive", "C=" + (drives / "c"), "--drive", "Q=" + (drives / "disc.iso"), "--shots",
                            shots.path, "--timeout-ms", "60000"});
  }
  TestGame game;
  TempDir drives, shots;
};

// The script stores 1 in @I1 when it goes on after the command.
const char* const kScript = "51(@C1,unchanged)\n93(@C1)\n53(@I1,1)\n%\n";

TEST_F(FolderBrowser, AFolderOnCIsChosenAndStoredWithATrailingBackslash) {
  RunResult r = Play(kScript,
                     "idle 5000\nshot opened\n"
                     "select 1003 0\nidle 5000\nshot drive-c\n"
                     "select 1003 1\nidle 5000\nshot games\n"
                     "press 1\nidle 5000\n");
  ASSERT_EQ(r.exitCode, 1) << r.stderrText;
  EXPECT_TRUE(EventTexts(r, "errorbox").empty()) << r.stderrText;
  EXPECT_EQ(r.dump["C"][1], "C:\\Games\\");
  EXPECT_EQ(r.dump["I"][1], 1) << "the script goes on";
  std::vector<json> events = BrowserEvents(r);
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(TreeLines(events.front()),
            (std::vector<std::string>{"＋ ローカル ディスク (C:)", "＋ QV_DISC (Q:)", "＋ ローカル ディスク (Z:)"}));
  const json& last = events.back();
  EXPECT_EQ(TreeLines(last), (std::vector<std::string>{"－ ローカル ディスク (C:)", "　－ Games", "　　　 Vessa",
                                                       "　　 Program Files", "＋ QV_DISC (Q:)", "＋ ローカル ディスク (Z:)"}));
  EXPECT_EQ((*Control(last, kTree))["selected"], 1);
  EXPECT_EQ((*Control(last, kStatus))["text"], "作成予定フォルダ：C:\\GamesPELL\\Windrill");
  EXPECT_EQ((*Control(events[1], kStatus))["text"], "作成予定フォルダ：C:\\PELL\\Windrill") << "a drive's own path";
}

TEST_F(FolderBrowser, AFolderOnTheDiscIsRefusedAndTheScriptGoesOn) {
  RunResult r = Play(kScript, "select 1003 1\nidle 5000\nselect 1003 2\nidle 5000\npress 1\nidle 5000\n");
  ASSERT_EQ(r.exitCode, 1) << r.stderrText;
  EXPECT_EQ(EventTexts(r, "errorbox"), std::vector<std::string>{"ＨＤ以外にはインストールできません"});
  EXPECT_EQ(r.dump["C"][1], "unchanged");
  EXPECT_EQ(r.dump["I"][1], 1);
  EXPECT_EQ((*Control(BrowserEvents(r).back(), kStatus))["text"], "作成予定フォルダ：Q:\\SetupPELL\\Windrill");
}

TEST_F(FolderBrowser, CancelEndsTheScriptWithItsMessage) {
  for (const char* cancel : {"press 2\n", "key ESCAPE\n"}) {
    RunResult r = Play(kScript, std::string("idle 5000\n") + cancel + "idle 5000\n");
    EXPECT_EQ(EventTexts(r, "errorbox"), std::vector<std::string>{"フォルダ選択ダイアログが作成できませんでした"})
        << cancel;
    EXPECT_EQ(r.dump["I"][1], 0) << cancel << ": the interpreter thread ended";
    EXPECT_EQ(r.dump["C"][1], "unchanged") << cancel;
  }
}

TEST_F(FolderBrowser, QuittingTheGameClosesItWithoutTheCancelMessage) {
  RunResult r = Play(kScript, "idle 5000\nquit\nidle 5000\n");
  EXPECT_EQ(r.exitCode, 1) << r.stderrText;
  EXPECT_TRUE(EventTexts(r, "errorbox").empty()) << r.stderrText;
  EXPECT_EQ(r.dump["I"][1], 0);
}

TEST_F(FolderBrowser, OkWithoutAFolderAsksAgainAndKeepsTheBrowserOpen) {
  RunResult r = Play(kScript, "idle 5000\npress 1\nidle 5000\nselect 1003 0\npress 1\nidle 5000\n");
  ASSERT_EQ(r.exitCode, 1) << r.stderrText;
  std::vector<json> boxes = TraceEvents(r, "msgbox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0]["text"], "不正なフォルダです");
  EXPECT_EQ(boxes[0]["title"], "Error");
  EXPECT_EQ(r.dump["C"][1], "C:\\") << "a drive's root keeps its one backslash";
}

struct RegisterCase {
  const char* argument;
  const char* error;
};

TEST_F(FolderBrowser, OnlyAStringRegisterThatHoldsThePathReceivesIt) {
  MakeFolders(drives / "c/" + std::string(120, 'L') + "/MMMMMMMM");
  const RegisterCase cases[] = {
      {"@I5", "InstSelectFolderGet命令の第１引数が不正です"},
      {"@C101", "InstSelectFolderGet命令の第１引数が不正です"},
  };
  for (const RegisterCase& c : cases) {
    RunResult r = Play(std::string("93(") + c.argument + ")\n53(@I1,1)\n%\n", "select 1003 0\npress 1\nidle 5000\n");
    EXPECT_EQ(EventTexts(r, "errorbox"), std::vector<std::string>{c.error}) << c.argument;
    EXPECT_EQ(r.dump["I"][1], 1) << c.argument << ": the script goes on";
    EXPECT_EQ(r.dump["I"][5], 0) << c.argument;
  }
  // "C:\" + 120 letters + "\" is 124 bytes: it fits; a folder below it does not
  RunResult fits = Play(kScript, "select 1003 0\nidle 5000\nselect 1003 2\npress 1\nidle 5000\n");
  EXPECT_TRUE(EventTexts(fits, "errorbox").empty()) << fits.stderrText;
  EXPECT_EQ(fits.dump["C"][1], "C:\\" + std::string(120, 'L') + "\\");
  RunResult tooLong = Play(kScript, "select 1003 0\nidle 5000\nselect 1003 2\nidle 5000\nselect 1003 3\npress 1\nidle 5000\n");
  std::vector<std::string> errors = EventTexts(tooLong, "errorbox");
  ASSERT_EQ(errors.size(), 1u) << tooLong.stderrText;
  EXPECT_EQ(errors[0].rfind("インストール先のフォルダ名が長すぎます（127バイトまで）", 0), 0u) << errors[0];
  EXPECT_EQ(tooLong.dump["C"][1], "unchanged") << "nothing is stored";
  EXPECT_EQ(tooLong.dump["I"][1], 1) << "the script goes on";
}

}  // namespace
}  // namespace qvtest
