// Finding the product disc (command 98) end to end: drives mapped on the
// command line, CD-ROM drives from folders and from an ISO image, and what
// the script's registers receive.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/disc.h"
#include "tests/support/game.h"

namespace qvtest {
namespace {

class CdDrive : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile(drives / "image-src/Setup/inst01.bmp", "x");
    MakeDiscImage(drives / "image-src", drives / "disc.iso", "QV_DISC");
    MakeFolders(drives / "d");
    MakeFolders(drives / "r");
    MakeFolders(drives / "e");
  }
  // D: a fixed disk labelled QV_DISC and E: one labelled HD_ONLY come
  // before Q:, the image, and R:, a second disc with the same label.
  RunResult Play(const std::string& script) {
    game.AddScenario("QV.dat", script);
    return game.Run("idle 20000\n", {"--drive", "D=" + (drives / "d") + ",label=QV_DISC",          //
                         "--drive", "E=" + (drives / "e") + ",fixed,label=HD_ONLY",    //
                         "--drive", "Q=" + (drives / "disc.iso"),                      //
                         "--drive", "R=" + (drives / "r") + ",cdrom,label=QV_DISC",    //
                         "--drive", "S=" + (drives / "r") + ",cdrom,label=hd_only",    //
                         "--timeout-ms", "20000"});
  }
  TestGame game;
  TempDir drives;
};

TEST_F(CdDrive, FindsTheFirstCdromDriveWithTheLabelByteForByte) {
  struct Case {
    const char* label;
    const char* root;  // "" when nothing matches
  };
  const Case cases[] = {
      {"QV_DISC", "Q:\\"},  // D: has the label too, but is a fixed disk
      {"qv_disc", ""},      // letter case matters
      {"HD_ONLY", ""},      // only a fixed disk has it (S: is "hd_only")
      {"hd_only", "S:\\"},  // a CD-ROM folder with a label of its own
      {"NOT_THERE", ""},
      {"QV_DIS", ""},  // a prefix is not the label
  };
  std::string script;
  const int n = static_cast<int>(std::size(cases));
  for (int k = 0; k < n; ++k) {
    script += "51(@C" + std::to_string(10 + k) + ",unchanged)\n53(@I" + std::to_string(10 + k) + ",7)\n";
    script += std::string("98(@C") + std::to_string(10 + k) + "," + cases[k].label + ",@I" + std::to_string(10 + k) + ")\n";
  }
  script += "%\n";
  RunResult r = Play(script);
  ASSERT_EQ(r.exitCode, 1) << r.stderrText;
  EXPECT_TRUE(EventTexts(r, "errorbox").empty()) << r.stderrText;
  for (int k = 0; k < n; ++k) {
    const bool found = cases[k].root[0] != 0;
    EXPECT_EQ(r.dump["I"][10 + k], found ? 255 : 0) << cases[k].label;
    EXPECT_EQ(r.dump["C"][10 + k], found ? cases[k].root : "unchanged") << cases[k].label;
  }
}

TEST_F(CdDrive, TheLabelMayComeFromAStringRegister) {
  RunResult r = Play("51(@C1,QV_DISC)\n98(@C2,@C1,@I3)\n%\n");
  ASSERT_EQ(r.exitCode, 1) << r.stderrText;
  EXPECT_EQ(r.dump["C"][2], "Q:\\");
  EXPECT_EQ(r.dump["I"][3], 255);
}

// The status register is local whatever its letter; a first argument that is
// no string register is refused when a disc is found, and then nothing is stored.
TEST_F(CdDrive, ABadFirstArgumentIsRefusedAndStoresNothing) {
  RunResult r = Play(
      "53(@I6,7)\n53(@I7,7)\n53(@I8,7)\n"
      "98(@I5,QV_DISC,@I6)\n"
      "98(Q,NOT_THERE,@I7)\n"
      "98(@C1,QV_DISC,@G8)\n"
      "53(@I9,7)\n98(@C101,QV_DISC,@I9)\n%\n");
  ASSERT_EQ(r.exitCode, 1) << r.stderrText;
  EXPECT_EQ(EventTexts(r, "errorbox"), std::vector<std::string>(2, "InstGetCdDrive命令の第１引数が不正です"));
  EXPECT_EQ(r.dump["I"][6], 7) << "refused: the status stays";
  EXPECT_EQ(r.dump["I"][9], 7) << "a string register past the last is refused too";
  EXPECT_EQ(r.dump["I"][7], 0) << "no disc: the status is 0 whatever the first argument";
  EXPECT_EQ(r.dump["I"][8], 255) << "@G8 names the local register 8";
  EXPECT_EQ(r.dump["G"][8], 0);
  EXPECT_EQ(r.dump["C"][1], "Q:\\");
}

TEST(CdDriveCommandLine, AnImageThatCannotBeReadIsAnError) {
  TempDir dir;
  WriteFile(dir / "broken.iso", std::string(50000, 'z'));
  RunResult r = RunQv({"--drive", "Q=" + (dir / "broken.iso")});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.stderrText.find("ISO 9660"), std::string::npos) << r.stderrText;
  RunResult fixed = RunQv({"--drive", "Q=" + (dir / "broken.iso") + ",fixed"});
  EXPECT_EQ(fixed.exitCode, 2);
  EXPECT_NE(fixed.stderrText.find("CD-ROM"), std::string::npos) << fixed.stderrText;
}

// The player's settings file may keep drives (the disc an installed game
// plays from): mapped after the command line's, which win for their letter;
// one that cannot be mapped, and C:, are told and the game goes on.
TEST_F(CdDrive, DrivesKeptInThePlayersSettingsAreMappedAfterTheCommandLines) {
  TempDir config;
  WriteFile(drives / "not-an-image.iso", std::string(50000, 'z'));
  game.profile = "title = \"drives\"\n" + game.profile;
  WriteFile(config / "qv/drives.toml",
            "[drives]\n"
            "K = \"" + (drives / "disc.iso") + "\"\n"                         // an image: a CD-ROM drive
            "l = \"" + (drives / "r") + ",cdrom,label=KEPT\"\n"               // any letter case
            "E = \"" + (drives / "r") + ",cdrom,label=NOT_USED\"\n"           // --drive E= wins
            "M = \"" + (drives / "not-an-image.iso") + "\"\n"                 // refused when mapped
            "C = \"" + (drives / "d") + "\"\n");                              // start-up has used C: already
  game.AddScenario("QV.dat",
                   "98(@C1,QV_DISC,@I1)\n98(@C2,KEPT,@I2)\n53(@I3,7)\n98(@C3,NOT_USED,@I3)\n%\n");
  game.Build();
  const std::string before = ReadFile(config / "qv/drives.toml");
  RunResult r = RunQv({"--game", game.dir.path, "--drive", "E=" + (drives / "e") + ",fixed,label=HD_ONLY",
                       "--timeout-ms", "20000"},
                      "idle 20000\n", true, config.path);
  ASSERT_EQ(r.exitCode, 1) << r.stderrText;
  EXPECT_TRUE(EventTexts(r, "errorbox").empty()) << r.stderrText;
  EXPECT_EQ(r.dump["C"][1], "K:\\") << "the image kept in the settings is found by its label";
  EXPECT_EQ(r.dump["C"][2], "L:\\");
  EXPECT_EQ(r.dump["I"][3], 0) << "E: is the command line's fixed disk";
  EXPECT_NE(r.stderrText.find("drive M: is not mapped"), std::string::npos) << r.stderrText;
  EXPECT_NE(r.stderrText.find("drive C: is not mapped"), std::string::npos) << r.stderrText;
  std::vector<std::string> notices = EventTexts(r, "notice");
  ASSERT_FALSE(notices.empty());
  EXPECT_NE(notices[0].find("drive in the settings"), std::string::npos) << notices[0];
  EXPECT_EQ(ReadFile(config / "qv/drives.toml"), before) << "nothing changed: the file is left as the player wrote it";
  EXPECT_FALSE(std::filesystem::exists(config / "qv/drives.toml.damaged"));
}

}  // namespace
}  // namespace qvtest
