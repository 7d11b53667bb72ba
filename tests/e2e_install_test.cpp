// The install commands end to end: a small "disc" (a game folder holding an
// install scenario, the files to copy and the bar pictures) played headless
// in a temporary HOME, so that the launcher entries land in the test's own
// application menu and desktop folders.
#include <gtest/gtest.h>
#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "tests/support/disc.h"
#include "tests/support/game.h"
#include "tests/support/xvfb.h"

namespace qvtest {
namespace {

// The bar strips of surface 10: strip s (0 overall, 1 file, 2 empty) at
// x 24 s, each row a colour of its own, so a copy from the wrong row shows.
uint16_t StripPixel(int strip, int row) {
  return static_cast<uint16_t>(((strip + 1) << 10) | ((row % 32) << 5) | (row / 32));
}
std::string BarPicture() {
  return Bmp16(800, 600, [](int x, int y) -> uint16_t { return x < 72 && y < 400 ? StripPixel(x / 24, y) : 0; });
}
constexpr uint16_t kPictureTwo = 0x03E0, kPictureThree = 0x001F;

std::string Pattern(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7919 + i / 251) & 0xFF);
  return bytes;
}

// The strings of an Exec value as the launcher-entry format reads them: the
// value's own escapes first, then the quoted arguments.
std::string UnescapeString(const std::string& value) {
  std::string unescaped;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\' && i + 1 < value.size()) {
      char n = value[++i];
      unescaped += n == 's' ? ' ' : n == 'n' ? '\n' : n == 't' ? '\t' : n;
    } else {
      unescaped += value[i];
    }
  }
  return unescaped;
}

std::vector<std::string> ExecArguments(const std::string& value) {
  const std::string unescaped = UnescapeString(value);
  std::vector<std::string> args;
  for (size_t i = 0; i < unescaped.size();) {
    if (unescaped[i] == ' ') {
      ++i;
      continue;
    }
    std::string arg;
    if (unescaped[i] == '"') {
      for (++i; i < unescaped.size() && unescaped[i] != '"'; ++i) {
        if (unescaped[i] == '\\' && i + 1 < unescaped.size()) ++i;
        arg += unescaped[i];
      }
      ++i;
    } else {
      while (i < unescaped.size() && unescaped[i] != ' ') arg += unescaped[i++];
    }
    std::string unpercented;
    for (size_t k = 0; k < arg.size(); ++k) {
      unpercented += arg[k];
      if (arg[k] == '%' && k + 1 < arg.size() && arg[k + 1] == '%') ++k;
    }
    args.push_back(unpercented);
  }
  return args;
}

std::map<std::string, std::string> EntryKeys(const std::string& path) {
  std::map<std::string, std::string> keys;
  std::istringstream lines(ReadFile(path));
  for (std::string line; std::getline(lines, line);) {
    size_t eq = line.find('=');
    if (eq != std::string::npos) keys[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return keys;
}

class Install : public ::testing::Test {
 public:
  void SetUp() override {
    setenv("HOME", home.path.c_str(), 1);
    setenv("XDG_DATA_HOME", (home / "share").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    // the uninstaller asks only on a terminal; the runs here have none
    ASSERT_TRUE(std::freopen("/dev/null", "r", stdin));
    // a folder name with spaces, a dollar sign and a percent sign tests the entries' quoting
    install = work.path + "/c/My Games $HOME 100%";
    MakeFolders(install);
    game.cg.push_back({"InstBar.bmp", BarPicture()});
    game.cg.push_back({"inst02.bmp", SolidBmp16(800, 600, kPictureTwo)});
    game.loose["Data/Big.bin"] = Pattern(20000);
    game.loose["QVUninst.exe"] = "the uninstaller's stand-in\n";
  }
  // The scenario: @C1 the install folder, the bars loaded, then body.
  RunResult Play(const std::string& body, const std::string& input = "idle 60000\nshot end\n",
                 std::vector<std::string> extra = {}) {
    game.script.clear();
    game.AddScenario("QV.dat", "51(@C1,C:\\My Games $HOME 100%\\)\n0(InstBar,10)\n" + body);
    game.Build();
    std::vector<std::string> args = {"--game", game.dir.path, "--shots", shots.path, "--timeout-ms", "600000"};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunQvIn(work, args, input);
  }
  uint16_t Pixel(int x, int y) { return ShotPixel(shots / "end.png", x, y); }
  json Registry() { return json::parse(ReadFile(work / "registry.json")); }
  std::string Menu() { return home.path + "/share/applications/Vessa/Quorvane"; }
  std::string GameFolder() { return install + "/Vessa/QV"; }
  std::string InstallInfo() {
    return work.path + "/c/Documents and Settings/" + getpwuid(getuid())->pw_name + "/Application Data/Vessa/qv.ifo";
  }

  TempDir home, work, shots;
  TestGame game;
  std::string install;
};

const char* const kCopyBig = "95(@C1,Vessa)\n95(@C1,Vessa\\QV)\n90(@C1,Vessa\\QV\\Big.bin,Data\\,Big.bin,0)\n";

TEST_F(Install, CopiesEveryByteInChunksAndFillsTheBarsByTheFormula) {
  RunResult r = Play("94(1,50000)\n" + std::string(kCopyBig), "idle 60000\nshot end\n", {"--trace-presents"});
  ASSERT_TRUE(EventTexts(r, "errorbox").empty()) << r.stderrText;
  // the empty file bar, both bars after each of the three chunks, the full file bar: each its own 24 x 400
  std::vector<std::string> bars;
  for (const json& e : TraceEvents(r, "present"))
    if (e.value("w", 0) == 24)
      bars.push_back(std::to_string(e.value("x", -1)) + "," + std::to_string(e.value("y", -1)) + " " +
                     std::to_string(e.value("h", -1)) + " from " + std::to_string(e.value("sx", -1)) + "," +
                     std::to_string(e.value("sy", -1)));
  const std::string file = "82,30 400 from 82,30", all = "30,30 400 from 30,30";
  EXPECT_EQ(bars, (std::vector<std::string>{file, file, all, file, all, file, all, file}));
  EXPECT_EQ(ReadFile(GameFolder() + "/Big.bin"), game.loose["Data/Big.bin"]);
  std::vector<json> steps = TraceEvents(r, "install");
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_EQ(steps[0].value("chunks", 0), 3) << "20,000 bytes: two full chunks and an empty one";
  EXPECT_EQ(steps[0].value("bytes", 0), 20000);

  // the file bar full; the overall bar at three steps of 10,000 / 6
  double overall = 0;
  for (int i = 0; i < 3; ++i) overall += 10000.0 / 6;
  const int h = static_cast<int>(overall * 4 * 0.01);
  for (int y : {30, 31, 229, 230, 429}) {
    EXPECT_EQ(Pixel(82, y), StripPixel(1, y - 30)) << "file bar, y " << y;
    EXPECT_EQ(Pixel(105, y), StripPixel(1, y - 30)) << "file bar, y " << y;
  }
  for (int y : {430 - h, 429}) EXPECT_EQ(Pixel(30, y), StripPixel(0, y - 30)) << "overall bar, y " << y;
  EXPECT_EQ(Pixel(30, 430 - h - 1), 0) << "above the overall bar's fill nothing is drawn";
  EXPECT_EQ(Pixel(29, 429), 0);
  EXPECT_EQ(Pixel(54, 429), 0);
  EXPECT_EQ(Pixel(30, 430), 0);
}

int BarRows(double v) { return static_cast<int>(v * 4 * 0.01); }

// Midway through a copy the file bar shows the share of this file's chunks and
// the overall bar that of all the bytes, over the empty strip and over nothing.
TEST_F(Install, MidwayTheBarsShowTheChunksCopiedSoFar) {
  game.loose["Data/Big.bin"] = Pattern(3000000);  // 301 chunks of the 601 that 6,000,000 bytes make
  RunResult r = Play("94(1,6000000)\n" + std::string(kCopyBig), "wait 150\nshot mid\nidle 60000\n");
  ASSERT_TRUE(EventTexts(r, "errorbox").empty()) << r.stderrText;
  auto pixel = [&](int x, int y) { return ShotPixel(shots / "mid.png", x, y); };
  auto filledRows = [&](int x, int strip) {
    int rows = 0;
    while (rows < 400 && pixel(x, 429 - rows) == StripPixel(strip, 399 - rows)) ++rows;
    return rows;
  };
  const int fileRows = filledRows(82, 1), overallRows = filledRows(30, 0);
  double file = 0, overall = 0;
  int chunks = 0;
  while (chunks < 301 && BarRows(file) < fileRows) {
    file += 10000.0 / 301;
    overall += 10000.0 / 601;
    ++chunks;
  }
  ASSERT_GT(chunks, 0) << "the copy had begun";
  ASSERT_LT(chunks, 301) << "the shot is taken midway";
  EXPECT_EQ(BarRows(file), fileRows) << chunks << " chunks";
  EXPECT_EQ(BarRows(overall), overallRows) << chunks << " chunks";
  for (int y : {30, 200, 429 - fileRows}) EXPECT_EQ(pixel(82, y), StripPixel(2, y - 30)) << "the empty strip, y " << y;
  for (int y : {30, 429 - overallRows}) EXPECT_EQ(pixel(30, y), 0) << "no strip above the overall fill, y " << y;
  // each chunk is followed by 1 ms of sleep: the rest of the copy takes a millisecond a chunk
  const std::vector<json> shot = TraceEvents(r, "shot"), copy = TraceEvents(r, "install");
  ASSERT_EQ(shot.size(), 1u);
  ASSERT_EQ(copy.size(), 1u);
  EXPECT_NEAR(copy[0].value("t", 0) - shot[0].value("t", 0), 301 - chunks, 1);
}

TEST_F(Install, CopiesFromTheDiscImageFoundByItsLabel) {
  game.Build();
  qvtest::MakeDiscImage(game.dir.path, work / "disc.iso", "QVTEST");
  if (HasFatalFailure()) return;
  game.loose.erase("Data/Big.bin");  // only the image holds it now
  std::filesystem::remove(game.dir / "Data/Big.bin");
  RunResult r = Play("51(@C3,.\\)\n98(@C3,QVTEST,@I1)\n94(1,20000)\n95(@C1,Vessa)\n95(@C1,Vessa\\QV)\n"
                     "90(@C1,Vessa\\QV\\Big.bin,@C3,Data\\Big.bin,0)\n",
                     "idle 60000\n", {"--drive", "Q=" + (work / "disc.iso")});
  ASSERT_TRUE(EventTexts(r, "errorbox").empty()) << r.stderrText;
  EXPECT_EQ(r.dump["I"][1], 255) << "the disc's drive is found";
  std::vector<json> steps = TraceEvents(r, "install");
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_EQ(steps[0]["from"], "Q:\\Data\\Big.bin");
  EXPECT_EQ(ReadFile(GameFolder() + "/Big.bin"), Pattern(20000));
}

TEST_F(Install, PicturesChangeOnlyWhenThereIsMoreThanOne) {
  game.cg.push_back({"inst03.bmp", SolidBmp16(800, 600, kPictureThree)});
  struct Case {
    int pictures, total;
    std::vector<int> changes;
    uint16_t centre;
  };
  // three pictures of 6,666 bytes each: the first two chunks each bring the
  // next one, and the last picture stays for the rest
  for (const Case& c : {Case{1, 50000, {}, 0}, Case{2, 50000, {2}, kPictureTwo},
                        Case{3, 20000, {2, 3}, kPictureThree}}) {
    SCOPED_TRACE(c.pictures);
    RunResult r = Play("94(" + std::to_string(c.pictures) + "," + std::to_string(c.total) + ")\n" + kCopyBig);
    ASSERT_TRUE(EventTexts(r, "errorbox").empty()) << r.stderrText;
    std::vector<int> changes;
    int firstChange = -1, copied = -1;
    for (const json& e : TraceEvents(r, "install")) {
      if (e.value("step", "") == "picture") {
        changes.push_back(e.value("picture", 0));
        if (firstChange < 0) firstChange = e.value("t", 0);
      } else {
        copied = e.value("t", 0);
      }
    }
    EXPECT_EQ(changes, c.changes);
    if (!changes.empty()) {
      EXPECT_GE(copied - firstChange, 160 * static_cast<int>(changes.size())) << "each dissolve takes 8 steps of 20 ms";
    }
    EXPECT_EQ(Pixel(400, 300), c.centre);
    EXPECT_EQ(Pixel(82, 30), StripPixel(1, 0)) << "the file bar is drawn full on either picture";
  }
}

TEST_F(Install, RefusesNoPicturesAndEndsTheScriptOnAMissingSource) {
  // a total of -10,000 or less would make no chunk at all; -9,999 still makes one
  RunResult r = Play("94(0,50000)\n94(1,-10000)\n94(1,-9999)\n53(@I6,1)\n95(@C1,Vessa)\n"
                     "90(@C1,Vessa\\Gone.bin,Data\\,Gone.bin,0)\n53(@I7,1)\n");
  EXPECT_EQ(EventTexts(r, "errorbox"),
            (std::vector<std::string>{"InstProgressInit命令の第１引数が不正です", "InstProgressInit命令の第２引数が不正です",
                                      "インストール用Srcのファイルが開けません Data\\Gone.bin"}));
  EXPECT_EQ(r.dump["I"][6], 1) << "a refused picture count lets the script go on";
  EXPECT_EQ(r.dump["I"][7], 0) << "a source that cannot be opened ends the interpreter thread";
  EXPECT_FALSE(std::filesystem::exists(install + "/Vessa/Gone.bin"));
}

TEST_F(Install, ACopyThatCannotOpenItsDestinationEndsTheScript) {
  struct Case {
    const char* name;
    const char* copy;
    const char* message;
  };
  const Case cases[] = {
      {"a folder that was never made", "90(@C1,Vessa\\Big.bin,Data\\,Big.bin,0)",
       "インストール用Dstのファイルが開けません C:\\My Games $HOME 100%\\Vessa\\Big.bin"},
      {"the source itself, spelt in another case", "90(data\\,BIG.bin,Data\\,Big.bin,0)",
       "インストール用Dstのファイルが開けません data\\BIG.bin"},
      {"a folder in the file's place", "95(@C1,Big.bin)\n90(@C1,Big.bin,Data\\,Big.bin,0)",
       "インストール用Dstのファイルが開けません C:\\My Games $HOME 100%\\Big.bin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(install + "/Big.bin");
    RunResult r = Play("94(1,20000)\n" + std::string(c.copy) + "\n53(@I7,1)\n");
    EXPECT_EQ(EventTexts(r, "errorbox"), std::vector<std::string>{c.message});
    EXPECT_EQ(r.dump["I"][7], 0) << "the interpreter thread ends";
    EXPECT_TRUE(ReadFile(game.dir / "Data/Big.bin") == Pattern(20000)) << "the source is left whole";
  }
}

// Deleting files and making or removing folders: each does what the system
// call does (one folder at a time, only an empty one removed) and reports nothing.
// A source that cannot be read, or a destination that takes no more bytes,
// ends the install with its own message instead of a short copy.
TEST_F(Install, ACopyThatCannotReadOrWriteEndsTheScript) {
  game.Build();
  std::filesystem::create_symlink("/proc/self/mem", game.dir / "Data/Unreadable.bin");
  std::filesystem::create_symlink("/dev/full", install + "/Full.bin");
  struct Case {
    const char* copy;
    const char* message;
  };
  const Case cases[] = {
      {"90(@C1,Copy.bin,Data\\,Unreadable.bin,0)", "インストール用Srcのファイルが読めません Data\\Unreadable.bin"},
      {"90(@C1,Full.bin,Data\\,Big.bin,0)", "インストール用Dstのファイルに書き込めません C:\\My Games $HOME 100%\\Full.bin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.copy);
    game.script.clear();
    game.AddScenario("QV.dat", "51(@C1,C:\\My Games $HOME 100%\\)\n0(InstBar,10)\n94(1,20000)\n" +
                                   std::string(c.copy) + "\n53(@I7,1)\n");
    game.Build();
    RunResult r = RunQvIn(work, {"--game", game.dir.path, "--timeout-ms", "600000"}, "idle 60000\n");
    EXPECT_EQ(EventTexts(r, "errorbox"), std::vector<std::string>{c.message});
    EXPECT_EQ(r.dump["I"][7], 0) << "the interpreter thread ends";
    EXPECT_TRUE(TraceEvents(r, "install").empty()) << "no copy is reported done";
  }
}

TEST_F(Install, FileAndFolderCommandsDoTheirOneStepAndReportNothing) {
  WriteFile(install + "/Old.txt", "old");
  WriteFile(install + "/Full/Kept.txt", "kept");
  MakeFolders(install + "/Empty");
  RunResult r = Play(
      "92(@C1,Old.txt)\n92(@C1,Gone.txt)\n92(@C1,Full)\n"
      "95(@C1,New)\n95(@C1,New)\n95(@C1,No\\Such)\n"
      "96(@C1,Empty)\n96(@C1,Full)\n96(@C1,Gone)\n53(@I7,1)\n");
  EXPECT_TRUE(EventTexts(r, "errorbox").empty()) << r.stderrText;
  EXPECT_EQ(r.dump["I"][7], 1) << "the script goes on";
  EXPECT_FALSE(std::filesystem::exists(install + "/Old.txt"));
  EXPECT_TRUE(std::filesystem::is_directory(install + "/New"));
  EXPECT_FALSE(std::filesystem::exists(install + "/No")) << "folders are made one at a time";
  EXPECT_FALSE(std::filesystem::exists(install + "/Empty"));
  EXPECT_EQ(ReadFile(install + "/Full/Kept.txt"), "kept") << "a folder with files stays, and is no file to delete";
}

const char* const kRegister = "97(10,@C1)\n53(@I7,1)\n100(@I5)\n";

TEST_F(Install, RegistersTheGameAndWritesValidLauncherEntries) {
  RunResult r = Play(std::string(kCopyBig) + kRegister, "answer ok\nidle 60000\n");
  ASSERT_TRUE(EventTexts(r, "errorbox").empty()) << r.stderrText;
  EXPECT_EQ(EventTexts(r, "msgbox"), std::vector<std::string>{"デスクトップ上にショートカットアイコンを作成しますか？"});
  EXPECT_EQ(EventTexts(r, "msgbox", "title"), std::vector<std::string>{"確認"});
  json reg = Registry();
  const json& product = reg["HKLM"]["software\\vessa\\quorvane"];
  EXPECT_EQ(product["InstMode"], "10");
  EXPECT_EQ(product["InstFolder"], "C:\\My Games $HOME 100%\\");
  const json& uninstall = reg["HKLM"]["software\\microsoft\\windows\\currentversion\\uninstall\\quorvane"];
  EXPECT_EQ(uninstall["DisplayName"], "Quorvane");
  EXPECT_EQ(uninstall["UninstallString"], "C:\\WINDOWS\\QVUninst.exe");
  EXPECT_EQ(ReadFile(work / "c/WINDOWS/QVUninst.exe"), game.loose["QVUninst.exe"]);
  EXPECT_EQ(r.dump["I"][7], 1);
  EXPECT_EQ(r.dump["I"][5], 0) << "command 97 does not write the key that command 100 tests";
  EXPECT_EQ(ReadFile(InstallInfo()), "C:\\My Games $HOME 100%\\Vessa\\QV\\\r\n10 \r\n")
      << "the engine started without a game folder finds the installed game";

  const std::string entries[] = {Menu() + "/Quorvane.desktop", Menu() + "/QuorvaneUnInst.desktop",
                                 home.path + "/Desktop/Quorvane.desktop"};
  for (const std::string& e : entries) {
    std::string out;
    EXPECT_EQ(RunCommand("desktop-file-validate '" + e + "'", &out), 0) << e << "\n" << out;
  }
  const std::string qv = std::filesystem::canonical(std::string(QV_BIN_DIR) + "/qv");
  for (const std::string& e : {entries[0], entries[2]}) {
    auto keys = EntryKeys(e);
    EXPECT_EQ(keys["Name"], "Quorvane");
    EXPECT_EQ(keys["Type"], "Application");
    EXPECT_EQ(ExecArguments(keys["Exec"]), (std::vector<std::string>{qv, "--game", GameFolder()})) << keys["Exec"];
    EXPECT_EQ(UnescapeString(keys["Path"]), GameFolder());
  }
  auto uninstaller = EntryKeys(entries[1]);
  EXPECT_EQ(uninstaller["Name"], "QuorvaneUnInst");
  EXPECT_EQ(ExecArguments(uninstaller["Exec"]),
            (std::vector<std::string>{qv, "--uninstall", "--registry", work / "registry.json"}));
  EXPECT_EQ(uninstaller["Path"], work.path + "/c/WINDOWS");
}

TEST_F(Install, RegistrationFailuresEndTheScriptWithTheirMessage) {
  const std::string menuEntry = Menu() + "/Quorvane.desktop", uninstallEntry = Menu() + "/QuorvaneUnInst.desktop",
                    desktopEntry = home.path + "/Desktop/Quorvane.desktop";
  struct Case {
    const char* name;
    std::function<void()> arrange;
    const char* message;
    std::string notMade;  // what the ended command never came to
    int questions;        // the desktop question asked
  };
  const Case cases[] = {
      {"the registry cannot be written", [&] { MakeFolders(work / "registry.json"); }, "キーが作成できませんでした",
       menuEntry, 0},
      {"no uninstaller on the disc", [&] { std::filesystem::remove(game.dir / "QVUninst.exe"); },
       "UninstallString:UNINSTALLEXEが作成できませんでした", menuEntry, 0},
      {"the menu entry cannot be written", [&] { MakeFolders(menuEntry); },
       "スタートメニューにショートカットが作成できませんでした\n空き容量が足りないか、又はファイルが壊れています",
       uninstallEntry, 0},
      {"the uninstaller's entry cannot be written", [&] { MakeFolders(uninstallEntry); },
       "スタートアップメニューにアンインストールショートカットが作成できませんでした\n"
       "空き容量が足りないか、又はファイルが壊れています",
       desktopEntry, 0},
      {"the desktop entry cannot be written", [&] { MakeFolders(desktopEntry); },
       "デスクトップにショートカットが作成できませんでした\n空き容量が足りないか、又はファイルが壊れています", "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string& made : {work / "registry.json", work / "registry-installed.txt", home / "share",
                                    home / "Desktop", work / "c/WINDOWS"})
      std::filesystem::remove_all(made);
    game.script.clear();
    game.AddScenario("QV.dat", "51(@C1,C:\\My Games $HOME 100%\\)\n" + std::string(kRegister));
    game.Build();
    c.arrange();
    RunResult r = RunQvIn(work, {"--game", game.dir.path, "--timeout-ms", "600000"}, "answer ok\nidle 60000\n");
    EXPECT_EQ(EventTexts(r, "errorbox"), std::vector<std::string>{c.message});
    EXPECT_EQ(EventTexts(r, "msgbox").size(), static_cast<size_t>(c.questions));
    EXPECT_EQ(r.dump["I"][7], 0) << "the interpreter thread ends";
    if (!c.notMade.empty()) {
      EXPECT_FALSE(std::filesystem::exists(c.notMade)) << c.notMade;
    }
  }
}

TEST_F(Install, AStopRequestEndsTheCopyAtThePictureChange) {
  game.loose["Data/Big.bin"] = Pattern(3000000);
  // the second picture comes after 1,500,000 bytes, some 150 ms into the copy
  RunResult r = Play("94(2,3000000)\n" + std::string(kCopyBig) + "53(@I7,1)\n", "wait 60\nend\n");
  std::vector<json> pictures = TraceEvents(r, "install");
  ASSERT_EQ(pictures.size(), 1u) << "the copy never finished";
  EXPECT_EQ(pictures[0].value("step", ""), "picture");
  EXPECT_EQ(r.dump["I"][7], 0);
  // what was copied before the change stays
  const std::string copied = ReadFile(GameFolder() + "/Big.bin");
  EXPECT_EQ(copied.size(), 1510000u);
  EXPECT_EQ(copied, Pattern(3000000).substr(0, copied.size()));
}

TEST_F(Install, DecliningTheDesktopQuestionEndsAfterTheMenuEntries) {
  RunResult r = Play("47(500)\n" + std::string(kRegister), "answer cancel\nidle 60000\n");
  ASSERT_TRUE(EventTexts(r, "errorbox").empty()) << r.stderrText;
  EXPECT_TRUE(std::filesystem::exists(Menu() + "/Quorvane.desktop"));
  EXPECT_TRUE(std::filesystem::exists(Menu() + "/QuorvaneUnInst.desktop"));
  EXPECT_FALSE(std::filesystem::exists(home.path + "/Desktop/Quorvane.desktop"));
  EXPECT_EQ(r.dump["I"][7], 1) << "the script goes on after the command";
}

TEST_F(Install, WithoutAnInstalledGameTheHintNamesTheDisc) {
  RunResult r = RunQvIn(work, {});
  EXPECT_EQ(EventTexts(r, "errorbox"), std::vector<std::string>{"ゲームがインストールされていません"});
  EXPECT_NE(r.stderrText.find("install it from its disc: qv --game DISC.iso (or the disc's folder"),
            std::string::npos)
      << r.stderrText;
}

TEST_F(Install, InstCheckAnswersForItsOwnKey) {
  WriteFile(work / "registry.json", R"({"HKLM": {"software\\vessa\\qv": {"Any": "1"}}})");
  RunResult r = Play("100(@I5)\n100(@G6)\n");
  EXPECT_EQ(r.dump["I"][5], 1);
  EXPECT_EQ(r.dump["I"][6], 1) << "the register is local whatever its letter";
  EXPECT_EQ(r.dump["G"][6], 0);
}

std::vector<std::string> StartArguments(const json& start) {
  std::vector<std::string> args;
  for (const json& a : start["arguments"]) args.push_back(a.get<std::string>());
  return args;
}

TEST_F(Install, StartingTheGameIsTracedAndClosesTheEngine) {
  RunResult r = Play(std::string(kRegister) + "99(2)\n99(-1)\n99(0)\n53(@I8,1)\n");
  std::vector<json> starts = TraceEvents(r, "start");
  ASSERT_EQ(starts.size(), 1u) << r.stderrText;
  EXPECT_EQ(starts[0]["program"], std::filesystem::canonical(std::string(QV_BIN_DIR) + "/qv").string());
  EXPECT_EQ(StartArguments(starts[0]), (std::vector<std::string>{"--game", GameFolder()}));
  EXPECT_EQ(starts[0]["folder"], GameFolder());
  EXPECT_EQ(starts[0]["started"], 0) << "the headless runner starts nothing unless asked to";
  EXPECT_EQ(EventTexts(r, "errorbox"), std::vector<std::string>{"C:\\My Games $HOME 100%\\Vessa\\QV\\QV.exe"});
  EXPECT_EQ(r.dump["I"][8], 0) << "the interpreter thread ends";
  EXPECT_EQ(r.exitCode, 1);
}

// The installed folder is read into 255 bytes, its terminator included: a
// folder that does not fit, or none at all, is told and the script goes on.
TEST_F(Install, WithoutAReadableInstallFolderTheGameIsNotStarted) {
  auto folderOf = [](size_t bytes) { return "C:\\" + std::string(bytes - 4, 'a') + "\\"; };
  struct Case {
    std::string registry;
    std::string message;
  };
  const Case cases[] = {
      {"{}", "キーが取得できませんでした"},
      {json{{"HKLM", {{"software\\vessa\\quorvane", {{"InstFolder", folderOf(254)}}}}}}.dump(),
       folderOf(254) + "Vessa\\QV\\QV.exe"},
      {json{{"HKLM", {{"software\\vessa\\quorvane", {{"InstFolder", folderOf(255)}}}}}}.dump(),
       "キーが取得できませんでした"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message.substr(0, 40));
    WriteFile(work / "registry.json", c.registry);
    RunResult r = Play("99(0)\n53(@I8,1)\n");
    EXPECT_EQ(EventTexts(r, "errorbox"), std::vector<std::string>{c.message});
    const bool starts = c.message.find("QV.exe") != std::string::npos;
    EXPECT_EQ(TraceEvents(r, "start").size(), starts ? 1u : 0u);
    EXPECT_EQ(r.dump["I"][8], starts ? 0 : 1) << "the script goes on unless the game was started";
  }
}

TEST_F(Install, TheStartedGameRunsFromItsInstalledFolder) {
  // the disc is a game itself: the install copies its packs and profile from
  // the image; the started copy finds no disc drive and halts
  std::string body = "98(@C3,QVTEST,@I1)\n52(@I1,=,255)\n{\n95(@C1,Vessa)\n95(@C1,Vessa\\QV)\n";
  for (const char* folder : {"CG", "Script", "WAVE"}) body += std::string("95(@C1,Vessa\\QV\\") + folder + ")\n";
  for (const char* file : {"qv-profile.toml", "CG\\CgPack.idx", "CG\\CgPack.pak", "Script\\ScPack.idx",
                           "Script\\ScPack.pak", "WAVE\\WavePack.idx", "WAVE\\WavePack.pak"})
    body += std::string("90(@C1,Vessa\\QV\\") + file + ",@C3," + file + ",0)\n";
  body += std::string(kRegister) + "99(0)\n}\n";
  game.script.clear();
  game.AddScenario("QV.dat", "51(@C1,C:\\My Games $HOME 100%\\)\n0(InstBar,10)\n" + body);
  game.Build();
  qvtest::MakeDiscImage(game.dir.path, work / "disc.iso", "QVTEST");
  if (HasFatalFailure()) return;
  unsetenv("DISPLAY");  // the started game runs without a window
  unsetenv("WAYLAND_DISPLAY");
  RunResult r = RunQvIn(work, {"--game", game.dir.path, "--drive", "Q=" + (work / "disc.iso"), "--start-programs"},
                        "idle 60000\n");
  std::vector<json> starts = TraceEvents(r, "start");
  ASSERT_EQ(starts.size(), 1u) << r.stderrText;
  EXPECT_EQ(starts[0]["started"], 1);
  // the started game ends by itself and writes its save file where it runs
  EXPECT_TRUE(WaitFor([&] { return std::filesystem::exists(GameFolder() + "/QVSave.dat"); }, 60))
      << ReadFile(work / "stderr.txt");
}

TEST_F(Install, TheUninstallerRunsWithTheWindowMinimisedAndTheScriptGoesOn) {
  RunResult r = Play(std::string(kCopyBig) + kRegister + "99(1)\n53(@I8,1)\n", "idle 60000\n", {"--start-programs"});
  EXPECT_EQ(EventTexts(r, "errorbox"), std::vector<std::string>{"C:\\WINDOWS\\QVUninst.exe"}) << r.stderrText;
  std::vector<json> starts = TraceEvents(r, "start");
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(StartArguments(starts[0]), (std::vector<std::string>{"--uninstall", "--registry", work / "registry.json"}));
  EXPECT_EQ(starts[0]["folder"], work / "c/WINDOWS");
  EXPECT_EQ(starts[0]["started"], 1);
  // the path is shown over the game's window, which goes down once the uninstaller runs
  std::vector<std::string> order;
  for (const json& e : r.trace) {
    const std::string ev = e.value("ev", "");
    if (ev == "window") order.push_back("minimized " + std::to_string(e.value("minimized", -1)));
    else if (ev == "errorbox" || ev == "start" || (ev == "install" && e.value("step", "") == "uninstalled"))
      order.push_back(ev);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"errorbox", "start", "minimized 1", "install", "minimized 0"}));
  EXPECT_EQ(r.dump["I"][8], 1) << "the script goes on once the uninstaller has ended";
  // the real uninstaller ran to its end before the script went on
  EXPECT_FALSE(std::filesystem::exists(GameFolder() + "/Big.bin"));
  EXPECT_FALSE(std::filesystem::exists(Menu() + "/Quorvane.desktop"));
  EXPECT_FALSE(Registry()["HKLM"].contains("software\\vessa\\quorvane"));
}

TEST_F(Install, TheUninstallerRemovesWhatTheInstallWroteAndKeepsSavesWhenTold) {
  struct Case {
    const char* option;
    bool saveKept;
  };
  for (const Case& c : {Case{"--keep-saves", true}, Case{"--remove-saves", false}}) {
    SCOPED_TRACE(c.option);
    RunResult r = Play(std::string(kCopyBig) + kRegister);
    ASSERT_TRUE(EventTexts(r, "errorbox").empty()) << r.stderrText;
    WriteFile(GameFolder() + "/QVSave.dat", "saved");
    WriteFile(GameFolder() + "/Notes.txt", "the player's own file");
    const std::string uninstall = "'" + std::string(QV_BIN_DIR) + "/qv' --uninstall --yes " + c.option +
                                  " --registry '" + (work / "registry.json") + "' </dev/null";
    std::string out;
    ASSERT_EQ(RunCommand(uninstall, &out), 0) << out;
    EXPECT_NE(out.find("removed 3 files, 3 launcher entries"), std::string::npos) << out;
    EXPECT_NE(out.find("and 2 registry keys of Quorvane"), std::string::npos) << out;
    for (const std::string& gone :
         {GameFolder() + "/Big.bin", work / "c/WINDOWS/QVUninst.exe", InstallInfo(), Menu() + "/Quorvane.desktop",
          Menu() + "/QuorvaneUnInst.desktop", home.path + "/Desktop/Quorvane.desktop", Menu(),
          home.path + "/share/applications/Vessa"})
      EXPECT_FALSE(std::filesystem::exists(gone)) << gone;
    EXPECT_EQ(std::filesystem::exists(GameFolder() + "/QVSave.dat"), c.saveKept);
    EXPECT_EQ(ReadFile(GameFolder() + "/Notes.txt"), "the player's own file") << "nothing unrecorded is removed";
    EXPECT_TRUE(std::filesystem::exists(work / "c/WINDOWS")) << "the Windows folder is not the install's";
    const json reg = Registry();
    EXPECT_FALSE(reg["HKLM"].contains("software\\vessa\\quorvane"));
    EXPECT_FALSE(reg["HKLM"].contains("software\\microsoft\\windows\\currentversion\\uninstall\\quorvane"));
    EXPECT_EQ(RunCommand(uninstall, &out), 1) << "a second run finds nothing to remove: " << out;
    std::filesystem::remove_all(install + "/Vessa");
  }
}

// A registry key that cannot be removed is a failure the uninstaller names,
// and the record stays for another try.
TEST_F(Install, ARegistryKeyThatStaysIsReportedAndTheRecordKept) {
  RunResult r = Play(std::string(kCopyBig) + kRegister);
  ASSERT_TRUE(EventTexts(r, "errorbox").empty()) << r.stderrText;
  MakeFolders(work / "registry.json.new");  // the registry's next version cannot be written
  const std::string uninstall = "'" + std::string(QV_BIN_DIR) + "/qv' --uninstall --yes --registry '" +
                                (work / "registry.json") + "' </dev/null";
  std::string out;
  EXPECT_EQ(RunCommand(uninstall, &out), 2) << out;
  EXPECT_NE(out.find("and 0 registry keys of Quorvane"), std::string::npos) << out;
  EXPECT_NE(out.find("could not remove: HKLM\\SOFTWARE\\Vessa\\Quorvane"), std::string::npos) << out;
  EXPECT_TRUE(Registry()["HKLM"].contains("software\\vessa\\quorvane"));
  std::filesystem::remove_all(work / "registry.json.new");
  EXPECT_EQ(RunCommand(uninstall, &out), 0) << "the record was kept, so a second run finishes: " << out;
  EXPECT_NE(out.find("and 2 registry keys of Quorvane"), std::string::npos) << out;
  EXPECT_FALSE(Registry()["HKLM"].contains("software\\vessa\\quorvane"));
}

// On a terminal the uninstaller asks whether to remove the game, then, only
// when there are saved games, whether to remove them too (no, unless "y").
TEST_F(Install, OnATerminalTheUninstallerAsksBeforeRemovingTheSaves) {
  struct Case {
    const char* answers;
    int exitCode;
    bool gameKept, saveKept;
  };
  for (const Case& c : {Case{"y\\nn\\n", 0, false, true}, Case{"\\n\\n", 0, false, true},
                        Case{"y\\ny\\n", 0, false, false}, Case{"n\\n", 1, true, true}}) {
    SCOPED_TRACE(c.answers);
    RunResult r = Play(std::string(kCopyBig) + kRegister);
    ASSERT_TRUE(EventTexts(r, "errorbox").empty()) << r.stderrText;
    WriteFile(GameFolder() + "/QVSave.dat", "saved");
    // script(1) gives the uninstaller a terminal and types the answers into it
    const std::string uninstall = "'" + std::string(QV_BIN_DIR) + "/qv' --uninstall --registry '" +
                                  (work / "registry.json") + "'";
    std::string out;
    EXPECT_EQ(RunCommand("printf '" + std::string(c.answers) + "' | script -qec \"" + uninstall + "\" /dev/null", &out),
              c.exitCode)
        << out;
    EXPECT_NE(out.find("Remove Quorvane (" + GameFolder() + ")? [Y/n]"), std::string::npos) << out;
    EXPECT_EQ(out.find("Remove the saved games too (" + GameFolder() + "/QVSave.dat)? [y/N]") != std::string::npos,
              c.exitCode == 0)
        << out;
    EXPECT_EQ(std::filesystem::exists(GameFolder() + "/Big.bin"), c.gameKept);
    EXPECT_EQ(std::filesystem::exists(GameFolder() + "/QVSave.dat"), c.saveKept);
    std::filesystem::remove_all(install + "/Vessa");
    std::filesystem::remove(work / "registry-installed.txt");
  }
}

}  // namespace
}  // namespace qvtest

namespace qvtest {
namespace {

// The demo's install disc, built as make demo-disc builds it, installs the
// whole demo game from its image alone (the disc folder removed) with the
// answers make install-demo gives: every file byte for byte, the registry
// values, the launchers, and the installed game started.
TEST(DemoDisc, InstallsTheDemoGameFromTheImageAlone) {
  TempDir home, build;
  setenv("HOME", home.path.c_str(), 1);
  setenv("XDG_DATA_HOME", (home / "share").c_str(), 1);
  const std::string tools = std::string(QV_SOURCE_DIR) + "/tools/";
  std::string out;
  ASSERT_EQ(RunCommand(tools + "build-demo.sh " + QV_BIN_DIR + " " + (build / "game"), &out), 0) << out;
  ASSERT_EQ(RunCommand(tools + "build-demo-disc.sh " + QV_BIN_DIR + " " + (build / "game") + " " + (build / "disc") +
                           " " + (build / "disc.iso"),
                       &out),
            0)
      << out;
  std::filesystem::remove_all(build / "disc");  // everything comes from the image
  TempDir work;
  RunResult r = RunQvIn(work, {"--game", build / "disc.iso"},
                        "idle 60000\nclick 400 300\nidle 60000\nselect 1003 0\npress 1\nidle 3600000\n"
                        "click 400 300\nidle 60000\n");
  EXPECT_TRUE(EventTexts(r, "errorbox") == std::vector<std::string>{"C:\\Vessa\\QV\\QV.exe"}) << r.stderrText;
  const std::string installed = work / "c/Vessa/QV";
  size_t files = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(build / "game")) {
    const std::string relative = std::filesystem::relative(e.path(), build / "game").string();
    if (!e.is_regular_file() || relative == "QVSave.dat") continue;
    ++files;
    EXPECT_EQ(ReadFile(installed + "/" + relative), ReadFile(e.path().string())) << relative;
  }
  EXPECT_GT(files, 10u);
  EXPECT_EQ(ReadFile(work / "c/WINDOWS/QVUninst.exe").rfind("This engine uninstalls the game itself", 0), 0u)
      << "command 97 copied the stand-in from the image's root";
  json reg = json::parse(ReadFile(work / "registry.json"));
  EXPECT_EQ(reg["HKLM"]["software\\vessa\\quorvane"]["InstFolder"], "C:\\");
  EXPECT_EQ(reg["HKLM"]["software\\vessa\\quorvane"]["InstMode"], "10");
  EXPECT_EQ(reg["HKLM"]["software\\microsoft\\windows\\currentversion\\uninstall\\quorvane"]["UninstallString"],
            "C:\\WINDOWS\\QVUninst.exe");
  std::vector<json> starts = TraceEvents(r, "start");
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0]["arguments"][1], installed);
  const std::string menu = home.path + "/share/applications/Vessa/Quorvane/";
  for (const std::string& entry : {menu + "Quorvane.desktop", menu + "QuorvaneUnInst.desktop", home.path + "/Desktop/Quorvane.desktop"})
    EXPECT_EQ(RunCommand("desktop-file-validate '" + entry + "'", &out), 0) << entry << "\n" << out;
  auto game = EntryKeys(menu + "Quorvane.desktop");
  EXPECT_EQ(ExecArguments(game["Exec"]),
            (std::vector<std::string>{std::filesystem::canonical(std::string(QV_BIN_DIR) + "/qv"), "--game", installed}));
  EXPECT_EQ(game["Icon"], installed + "/icon.png");
}

}  // namespace
}  // namespace qvtest
