// Finding the product disc (command 98) end to end: drives mapped on the
// command line, CD-ROM drives from folders and from an ISO image, and what
// the script's registers receive.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace qvtest
