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
constexpr uint16_t kPictureTwo = 0x03E0;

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
  RunResult r = Play("94(1,50000)\n" + std::string(kCopyBig));
  ASSERT_TRUE(EventTexts(r, "errorbox").empty()) << r.stderrText;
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
  struct Case {
    int pictures;
    std::vector<int> changes;
    uint16_t centre;
  };
  for (const Case& c : {Case{1, {}, 0}, Case{2, {2}, kPictureTwo}}) {
    SCOPED_TRACE(c.pictures);
    RunResult r = Play("94(" + std::to_string(c.pictures) + ",50000)\n" + kCopyBig);
    ASSERT_TRUE(EventTexts(r, "errorbox").empty()) << r.stderrText;
    std::vector<int> changes;
    for (const json& e : TraceEvents(r, "install"))
      if (e.value("step", "") == "picture") changes.push_back(e.value("picture", 0));
    EXPECT_EQ(changes, c.changes);
    EXPECT_EQ(Pixel(400, 300), c.centre);
    EXPECT_EQ(Pixel(82, 30), StripPixel(1, 0)) << "the file bar is drawn full on either picture";
  }
}

TEST_F(Install, RefusesNoPicturesAndEndsTheScriptOnAMissingSource) {
  RunResult r = Play("94(0,50000)\n53(@I6,1)\n95(@C1,Vessa)\n90(@C1,Vessa\\Gone.bin,Data\\,Gone.bin,0)\n53(@I7,1)\n");
  EXPECT_EQ(EventTexts(r, "errorbox"),
            (std::vector<std::string>{"InstProgressInit命令の第１引数が不正です",
                                      "インストール用Srcのファイルが開けません Data\\Gone.bin"}));
  EXPECT_EQ(r.dump["I"][6], 1) << "a refused picture count lets the script go on";
  EXPECT_EQ(r.dump["I"][7], 0) << "a source that cannot be opened ends the interpreter thread";
  EXPECT_FALSE(std::filesystem::exists(install + "/Vessa/Gone.bin"));
}

const char* const kRegister = "97(10,@C1)\n53(@I7,1)\n100(@I5)\n";

TEST_F(Install, RegistersTheGameAndWritesValidLauncherEntries) {
  RunResult r = Play(std::string(kCopyBig) + kRegister, "answer ok\nidle 60000\n");
  ASSERT_TRUE(EventTexts(r, "errorbox").empty()) << r.stderrText;
  EXPECT_EQ(EventTexts(r, "msgbox"), std::vector<std::string>{"デスクトップ上にショートカットアイコンを作成しますか？"});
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
  struct Case {
    const char* name;
    void (*arrange)(Install&);
    const char* message;
  };
  const Case cases[] = {
      {"the registry cannot be written", [](Install& t) { MakeFolders(t.work / "registry.json"); },
       "キーが作成できませんでした"},
      {"no uninstaller on the disc",
       [](Install& t) {
         t.game.loose.erase("QVUninst.exe");
         std::filesystem::remove(t.game.dir / "QVUninst.exe");
       },
       "UninstallString:UNINSTALLEXEが作成できませんでした"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(work / "registry.json");
    c.arrange(*this);
    RunResult r = Play(kRegister);
    EXPECT_EQ(EventTexts(r, "errorbox"), std::vector<std::string>{c.message});
    EXPECT_EQ(r.dump["I"][7], 0) << "the interpreter thread ends";
    EXPECT_FALSE(std::filesystem::exists(Menu() + "/Quorvane.desktop"));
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
  EXPECT_NE(r.stderrText.find("install it from its disc: qv --game DISC_FOLDER [--drive Q=DISC.iso]"),
            std::string::npos)
      << r.stderrText;
}

TEST_F(Install, InstCheckAnswersForItsOwnKey) {
  WriteFile(work / "registry.json", R"({"HKLM": {"software\\vessa\\qv": {"Any": "1"}}})");
  RunResult r = Play("100(@I5)\n");
  EXPECT_EQ(r.dump["I"][5], 1);
}

std::vector<std::string> StartArguments(const json& start) {
  std::vector<std::string> args;
  for (const json& a : start["arguments"]) args.push_back(a.get<std::string>());
  return args;
}

TEST_F(Install, StartingTheGameIsTracedAndClosesTheEngine) {
  RunResult r = Play(std::string(kRegister) + "99(0)\n53(@I8,1)\n");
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
  std::vector<int> minimised;
  for (const json& e : TraceEvents(r, "window")) minimised.push_back(e.value("minimized", -1));
  EXPECT_EQ(minimised, (std::vector<int>{1, 0}));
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

}  // namespace
}  // namespace qvtest

namespace qvtest {
namespace {

// The demo's install disc, built as make demo-disc builds it, installs the
// whole demo game from its image with the answers make install-demo gives.
TEST(DemoDisc, InstallsTheDemoGameFromTheImage) {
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
  std::filesystem::remove_all(build / "disc/Game");  // the files come from the image only
  TempDir work;
  RunResult r = RunQvIn(work, {"--game", build / "disc", "--drive", "Q=" + (build / "disc.iso")},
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
  std::vector<json> starts = TraceEvents(r, "start");
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0]["arguments"][1], installed);
  EXPECT_EQ(RunCommand("desktop-file-validate '" + home.path + "/share/applications/Vessa/Quorvane/Quorvane.desktop'",
                       &out),
            0)
      << out;
}

}  // namespace
}  // namespace qvtest
