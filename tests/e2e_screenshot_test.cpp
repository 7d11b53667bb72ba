// The screenshot key (F12) through `qv --headless`: the window's picture as a
// PNG in the pictures folder under qv/, named by the game's title and the
// time, the same bytes as the runner's own shot of that moment; and the
// name's rules.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/screenshot.h"
#include "tests/support/game.h"
#include "tests/support/support.h"

namespace {

using qvtest::json;
using qvtest::RunResult;

std::vector<std::filesystem::path> PngsIn(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> out;
  if (!std::filesystem::exists(folder)) return out;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    if (e.path().extension() == ".png") out.push_back(e.path());
  return out;
}

TEST(ScreenshotE2e, F12WritesWhatTheShotShows) {
  qvtest::TestGame game;
  game.profile = "title = \"試験/ゲーム\"\n" + game.profile;  // before the profile's tables
  game.cg.push_back({"bg1.bmp", qvtest::SolidBmp16(800, 600, 0x03E0)});
  game.AddScenario("QV.dat", "17(1)\n0(bg1,5)\n13(5)\n10(1)\n4(0,0,0)\n!1\"look\"\n%\n");
  qvtest::TempDir pictures, shots;
  setenv("XDG_PICTURES_DIR", pictures.path.c_str(), 1);
  RunResult r = game.Run("idle 5000\nkey F12\nwait 100\nshot same\nkey F12\nwait 100\nend\n",
                         {"--shots", shots.path});
  unsetenv("XDG_PICTURES_DIR");
  ASSERT_EQ(r.exitCode, 1) << r.stderrText;

  std::vector<std::filesystem::path> pngs = PngsIn(pictures / "qv");
  ASSERT_EQ(pngs.size(), 2u) << "a second shot in the same second gets a name of its own";
  std::string shot = qvtest::ReadFile(shots / "same.png");
  ASSERT_FALSE(shot.empty());
  for (const auto& p : pngs) {
    EXPECT_EQ(p.filename().string().rfind("試験_ゲーム 2001-04-01 10-00-", 0), 0u) << p;
    EXPECT_EQ(qvtest::ReadFile(p), shot) << p;
  }
  std::vector<std::string> notices = qvtest::EventTexts(r, "notice");
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[0].rfind("Screenshot saved: " + (pictures / "qv"), 0), 0u) << notices[0];
}

TEST(ScreenshotE2e, TheShotsFolderIsMadeWithItsParents) {
  qvtest::TestGame game;
  game.AddScenario("QV.dat", "17(1)\n!1\"look\"\n%\n");
  qvtest::TempDir work;
  const std::string nested = work / "a/b/shots";
  RunResult r = game.Run("idle 2000\nshot first\nend\n", {"--shots", nested});
  EXPECT_EQ(r.exitCode, 1) << r.stderrText;
  EXPECT_FALSE(qvtest::ReadFile(nested + "/first.png").empty()) << r.stderrText;

  qvtest::WriteFile(work / "file", "in the way");
  r = game.Run("idle 2000\nshot first\nend\n", {"--shots", work / "file/shots"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.stderrText.find("cannot make the --shots folder " + (work / "file/shots")), std::string::npos)
      << r.stderrText;
}

TEST(ScreenshotName, TitleAndTimeMakeASafeName) {
  struct Case {
    const char* title;
    const char* name;
  } cases[] = {
      {"Quorvane", "Quorvane 2001-04-01 09-05-07"},
      {"a/b\\c", "a_b_c 2001-04-01 09-05-07"},
      {"..", "qv 2001-04-01 09-05-07"},
      {"", "qv 2001-04-01 09-05-07"},
      {"tab\there", "tab_here 2001-04-01 09-05-07"},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::ScreenshotFileName(c.title, 2001, 4, 1, 9, 5, 7), c.name);
}

}  // namespace
