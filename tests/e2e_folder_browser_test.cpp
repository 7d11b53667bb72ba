// The install folder browser (command 93) end to end: the tree of mapped
// drives and their folders, driven by the headless runner's select and
// press, and what reaches the script's string register.
#include <gtest/gtest.h>

#include <cstdlib>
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

int TreeField(const json& dialogEvent, const char* field) { return (*Control(dialogEvent, kTree))[field].get<int>(); }

// C: holds Games\Vessa and Program Files; Q: is a disc image with Setup.
class FolderBrowser : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeFolders(drives / "c/Games/Vessa");
    MakeFolders(drives / "c/Program Files");
    WriteFile(drives / "src/Setup/inst01.bmp", "x");
    MakeDiscImage(drives / "src", drives / "disc.iso", "QV_DISC");
  }
  RunResult Play(const std::string& script, const std::string& input, std::vector<std::string> extra = {}) {
    std::erase_if(game.script, [](const auto& member) { return member.first == "QV.dat"; });
    game.AddScenario("QV.dat", script);
    std::vector<std::string> args = {"--drive", "C=" + (drives / "c"), "--drive", "Q=" + (drives / "disc.iso"),
                                     "--shots", shots.path, "--timeout-ms", "60000"};
    args.insert(args.end(), extra.begin(), extra.end());
    return game.Run(input, args);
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

// Folders come in the order a file manager shows them: numbers by their
// value, letters without regard to case, Japanese names after the Latin ones.
TEST_F(FolderBrowser, FoldersAreOrderedAsAFileManagerOrdersThem) {
  for (const char* name : {"Folder10", "folder2", "Folder1", "Save", "セーブ", "B01", "b1x", "Folder02a"})
    MakeFolders(drives / (std::string("c/") + name));
  RunResult r = Play(kScript, "select 1003 0\nidle 5000\n");
  std::vector<json> events = BrowserEvents(r);
  ASSERT_FALSE(events.empty()) << r.stderrText;
  std::vector<std::string> lines = TreeLines(events.back());
  ASSERT_GE(lines.size(), 11u);
  lines.resize(11);
  EXPECT_EQ(lines, (std::vector<std::string>{"－ ローカル ディスク (C:)", "　　 B01", "　　 b1x", "　　 Folder1",
                                             "　　 folder2", "　　 Folder02a", "　　 Folder10", "　＋ Games",
                                             "　　 Program Files", "　　 Save", "　　 セーブ"}));
}

// Command 97 maps the application menu and the desktop as drives X: and Y:
// for its launcher entries; a browser opened after it lists only the disks.
class FolderBrowserAfterRegistering : public FolderBrowser {
 protected:
  void SetUp() override {
    FolderBrowser::SetUp();
    setenv("HOME", home.path.c_str(), 1);
    setenv("XDG_DATA_HOME", (home / "share").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    game.loose["QVUninst.exe"] = "the uninstaller's stand-in\n";
    MakeFolders(home / "mine/Games");
  }
  TempDir home;
};

TEST_F(FolderBrowserAfterRegistering, TheShellFolderDrivesAreNoDisksButAPlayersXStays) {
  const std::string script = "51(@C2,C:\\Games\\)\n97(0,@C2)\n51(@C1,unchanged)\n93(@C1)\n53(@I1,1)\n%\n";
  struct Case {
    const char* name;
    std::vector<std::string> extra;
    std::vector<std::string> lines;
  } cases[] = {
      {"shell folders only", {}, {"＋ ローカル ディスク (C:)", "＋ QV_DISC (Q:)", "＋ ローカル ディスク (Z:)"}},
      {"X: mapped by the player",
       {"--drive", "X=" + (home / "mine")},
       {"＋ ローカル ディスク (C:)", "＋ QV_DISC (Q:)", "＋ ローカル ディスク (X:)", "＋ ローカル ディスク (Z:)"}},
  };
  for (const Case& c : cases) {
    // the line before Z: is Q: (refused: a disc) or the player's X:, which is taken
    RunResult r = Play(script, "answer cancel\nidle 5000\nselect 1003 " + std::to_string(c.lines.size() - 2) +
                                   "\nidle 100\npress 1\nidle 5000\n", c.extra);
    ASSERT_EQ(r.exitCode, 1) << c.name << r.stderrText;
    std::vector<json> events = BrowserEvents(r);
    ASSERT_FALSE(events.empty()) << c.name << r.stderrText;
    EXPECT_EQ(TreeLines(events.front()), c.lines) << c.name;
    const bool players = !c.extra.empty();
    EXPECT_EQ(EventTexts(r, "errorbox"),
              players ? std::vector<std::string>{} : std::vector<std::string>{"ＨＤ以外にはインストールできません"})
        << c.name;
    EXPECT_EQ(r.dump["C"][1], players ? "X:\\" : "unchanged") << c.name;
  }
}

// C: holds forty folders F00 to F39; F05 holds thirty, F30 and F31 three each.
class LongFolderTree : public FolderBrowser {
 protected:
  void SetUp() override {
    FolderBrowser::SetUp();
    for (int i = 0; i < 40; ++i) MakeFolders(drives / ("c/F" + Two(i)));
    for (int i = 0; i < 30; ++i) MakeFolders(drives / ("c/F05/S" + Two(i)));
    for (const char* parent : {"F30", "F31"})
      for (const char* child : {"a", "b", "c"}) MakeFolders(drives / (std::string("c/") + parent + "/" + child));
  }
  static std::string Two(int i) { return std::string(1, char('0' + i / 10)) + char('0' + i % 10); }
};

// What the tree shows when the browser last changed: the selection stays in
// view, on its row, its three folders shown below it.
TEST_F(LongFolderTree, OpeningAFolderFarDownKeepsItWhereItWasOnScreen) {
  // C: open (F00 on line 1 ... F39 on line 40), wheeled down ten notches of three lines: F29 heads the view
  std::string wheel = "select 1003 0\nidle 100\nmove 400 300\n";
  for (int i = 0; i < 10; ++i) wheel += "wheel down\n";
  RunResult wheeled = Play(kScript, wheel + "idle 100\nselect 1003 31\nidle 5000\nshot wheeled\n");
  std::vector<json> events = BrowserEvents(wheeled);
  ASSERT_GE(events.size(), 3u) << wheeled.stderrText;
  const json& scrolled = events[events.size() - 2];
  const int rows = TreeField(scrolled, "rows");
  ASSERT_GE(rows, 8) << "the tree shows a fair number of lines";
  ASSERT_EQ(TreeField(scrolled, "top"), 30);
  const json& opened = events.back();
  EXPECT_EQ(TreeLines(opened)[31], "　－ F30");
  EXPECT_EQ(TreeField(opened, "selected"), 31);
  EXPECT_EQ(TreeField(opened, "top"), 30) << "the view stays where it was: F30's folders fit below it";

  // F05 opened, then F30 chosen at the foot of the view: F05 closes above it,
  // F30 moves up 30 lines, and the view follows it and shows its folders
  RunResult closedAbove = Play(kScript, "select 1003 0\nidle 100\nselect 1003 6\nidle 100\nselect 1003 61\nidle 5000\n");
  events = BrowserEvents(closedAbove);
  ASSERT_GE(events.size(), 4u) << closedAbove.stderrText;
  ASSERT_EQ(TreeLines(events[events.size() - 2])[61], "　＋ F30") << "F30 below F05's folders";
  ASSERT_EQ(TreeField(events[events.size() - 2], "top"), 6) << "F05 heads the view to show its folders";
  const json& rebuilt = events.back();
  EXPECT_EQ(TreeLines(rebuilt)[31], "　－ F30");
  EXPECT_EQ(TreeField(rebuilt, "selected"), 31);
  const int top = TreeField(rebuilt, "top");
  EXPECT_LE(top, 31) << "the selection is in view";
  EXPECT_GE(top + rows - 1, 34) << "and so are its three folders";
  EXPECT_EQ(top, 34 - rows + 1) << "scrolled no further than they need";
}

// Keys in the tree: Right opens a closed folder, else goes to its first
// folder; Left closes an open one, else goes to its parent; Home and End.
TEST_F(FolderBrowser, LeftAndRightFoldTheTreeAndWalkItsLevels) {
  const std::vector<std::string> driveC = {"－ ローカル ディスク (C:)", "　＋ Games", "　　 Program Files",
                                           "＋ QV_DISC (Q:)", "＋ ローカル ディスク (Z:)"};
  const std::vector<std::string> games = {"－ ローカル ディスク (C:)", "　－ Games", "　　　 Vessa",
                                          "　　 Program Files", "＋ QV_DISC (Q:)", "＋ ローカル ディスク (Z:)"};
  const std::vector<std::string> shut = {"＋ ローカル ディスク (C:)", "＋ QV_DISC (Q:)", "＋ ローカル ディスク (Z:)"};
  struct Case {
    const char* keys;
    const char* selected;  // the status text's folder
    std::vector<std::string> lines;
  } cases[] = {
      {"", "C:\\", driveC},
      {"LEFT", "C:\\", shut},
      {"LEFT LEFT", "C:\\", shut},
      {"LEFT RIGHT", "C:\\", driveC},
      {"RIGHT", "C:\\Games", games},
      {"RIGHT RIGHT", "C:\\Games\\Vessa", games},
      {"RIGHT RIGHT RIGHT", "C:\\Games\\Vessa", games},
      {"RIGHT RIGHT LEFT", "C:\\Games", games},
      {"RIGHT LEFT", "C:\\Games", {"－ ローカル ディスク (C:)", "　＋ Games", "　　 Program Files", "＋ QV_DISC (Q:)",
                                   "＋ ローカル ディスク (Z:)"}},
      {"RIGHT LEFT LEFT", "C:\\", driveC},
      {"RIGHT RIGHT HOME", "C:\\", driveC},
      {"END", "Z:\\", {"＋ ローカル ディスク (C:)", "＋ QV_DISC (Q:)", "－ ローカル ディスク (Z:)"}},
  };
  for (const Case& c : cases) {
    std::string input = "select 1003 0\nidle 100\n";
    std::string keys = c.keys;
    for (size_t at = 0; at < keys.size();) {
      size_t end = keys.find(' ', at);
      if (end == std::string::npos) end = keys.size();
      input += "key " + keys.substr(at, end - at) + "\nidle 100\n";
      at = end + 1;
    }
    RunResult r = Play(kScript, input + "idle 5000\npress 1\nidle 5000\n");
    std::vector<json> events = BrowserEvents(r);
    ASSERT_FALSE(events.empty()) << c.keys << r.stderrText;
    // the last event before OK closed it
    const json& last = events.back();
    std::vector<std::string> lines = TreeLines(last);
    if (std::string(c.keys) == "END") lines.resize(3);  // the game's own folders below Z:
    EXPECT_EQ(lines, c.lines) << c.keys;
    EXPECT_EQ((*Control(last, kStatus))["text"], std::string("作成予定フォルダ：") + c.selected + "PELL\\Windrill")
        << c.keys;
    const int selected = TreeField(last, "selected");
    ASSERT_GE(selected, 0) << c.keys;
    EXPECT_EQ(TreeLines(last)[selected], (*Control(last, kTree))["text"]) << c.keys;
    std::string want = c.selected;
    EXPECT_EQ(r.dump["C"][1], want.size() == 3 ? want : want + "\\") << c.keys << ": OK takes the selection";
  }
}

}  // namespace
}  // namespace qvtest
