// The gallery screens end to end: a game whose pictures are solid colours
// (each tells which picture a screenshot shows), played by the headless
// runner; the results reach the script's registers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/game.h"

namespace qvtest {
namespace {

// The page pictures' looks A-D of page p, and picture i of the category.
uint16_t PageColour(int page, int look) { return static_cast<uint16_t>(0x0008 + 4 * look + 16 * page); }
uint16_t PictureColour(int i) { return static_cast<uint16_t>((i + 1) << 11); }

std::vector<json> Events(const RunResult& r, const std::string& ev) {
  std::vector<json> out;
  for (const json& e : r.trace)
    if (e.value("ev", "") == ev) out.push_back(e);
  return out;
}

// The screen waits of one kind (their detail: 0 the category menu, 1 a gallery page).
int ScreenWaits(const RunResult& r, int detail) {
  int n = 0;
  for (const json& e : Events(r, "wait")) n += e.value("kind", "") == "screen" && e.value("detail", -1) == detail;
  return n;
}

class Extras : public ::testing::Test {
 protected:
  // Category 0 holds 11 pictures c00-c10 on two pages, unlocked by G500 + i.
  void SetUp() override {
    game.profile += "\n[[cg_category]]\ncategory = 0\nfirst_register = 500\nnames = [";
    for (int i = 0; i < 11; ++i) {
      char name[8];
      std::snprintf(name, sizeof name, "c%02d", i);
      game.profile += std::string(i ? ", " : "") + "\"" + name + "\"";
      game.cg.push_back({std::string(name) + ".bmp", SolidBmp16(800, 600, PictureColour(i))});
    }
    game.profile += "]\n";
    const char looks[] = "ABCD";
    for (int page = 0; page < 2; ++page)
      for (int look = 0; look < 4; ++look)
        game.cg.push_back({"View0-" + std::to_string(page) + looks[look] + ".bmp",
                           SolidBmp16(800, 600, PageColour(page, look))});
    game.cg.push_back({"CgModeA.bmp", SolidBmp16(800, 600, 0x0011)});
    game.cg.push_back({"CgModeB.bmp", SolidBmp16(800, 600, 0x0022)});
  }
  RunResult Play(const std::string& script, const std::string& input, std::vector<std::string> extra = {}) {
    game.AddScenario("QV.dat", script);
    extra.insert(extra.end(), {"--shots", shots.path, "--timeout-ms", "120000"});
    return game.Run(input, extra);
  }
  uint16_t Pixel(const std::string& shot, int x, int y) { return ShotPixel(shots / (shot + ".png"), x, y); }
  TestGame game;
  TempDir shots;
};

// Pictures 0, 2 and 10 unlocked; G503 holds 2, which unlocks nothing.
const char* const kGalleryScript = "53(@G500,1)\n53(@G502,1)\n53(@G503,2)\n53(@G510,1)\n89(0)\n53(@I1,7)\n%\n";

TEST_F(Extras, TheGalleryOpensUnlockedPicturesOnlyAndPagesThroughThem) {
  RunResult r = Play(kGalleryScript,
                     "idle 5000\nshot page\n"
                     "click 490 87\nidle 5000\nshot locked\n"
                     "click 290 87\nidle 5000\nshot first\n"
                     "key RIGHT\nidle 5000\nshot second\n"
                     "key RIGHT\nidle 5000\nshot last\n"
                     "key RIGHT\nidle 5000\nshot still-last\n"
                     "key LEFT\nidle 5000\nshot back-one\n"
                     "rclick 400 300\nidle 5000\nshot its-page\n"
                     "rclick 400 300\nidle 5000\n");
  ASSERT_EQ(r.exitCode, 1) << r.stderrText;
  EXPECT_TRUE(EventTexts(r, "errorbox").empty()) << r.stderrText;
  EXPECT_EQ(Pixel("page", 10, 10), PageColour(0, 0));
  EXPECT_EQ(Pixel("page", 250, 60), PageColour(0, 2)) << "slot 0 shows its thumbnail";
  EXPECT_EQ(Pixel("page", 450, 60), PageColour(0, 0)) << "slot 1 is locked";
  EXPECT_EQ(Pixel("page", 450, 210), PageColour(0, 0)) << "slot 4: a register of 2 does not unlock";
  EXPECT_EQ(Pixel("locked", 10, 10), PageColour(0, 0)) << "a locked slot does nothing";
  EXPECT_EQ(Pixel("locked", 450, 60), PageColour(0, 1)) << "but it is highlighted";
  EXPECT_EQ(Pixel("first", 10, 10), PictureColour(0));
  EXPECT_EQ(Pixel("second", 10, 10), PictureColour(2)) << "Right skips the locked picture 1";
  EXPECT_EQ(Pixel("last", 10, 10), PictureColour(10)) << "and goes on onto the next page";
  EXPECT_EQ(Pixel("still-last", 10, 10), PictureColour(10)) << "Right at the last unlocked does nothing";
  EXPECT_EQ(Pixel("back-one", 10, 10), PictureColour(2));
  EXPECT_EQ(Pixel("its-page", 10, 10), PageColour(0, 0)) << "a right click returns to the picture's page";
  EXPECT_EQ(r.dump["I"][1], 7) << "a right click on the page leaves the gallery";
}

TEST_F(Extras, ThePictureViewReturnsToThePageOfThePictureLastShown) {
  RunResult r = Play(kGalleryScript,
                     "idle 5000\nclick 290 87\nidle 5000\nkey RIGHT\nidle 5000\nkey RIGHT\nidle 5000\n"
                     "move 1 1\nkey BACK\nidle 5000\nwait 20\nshot page1\nkey LEFT\nidle 5000\nwait 20\nshot slot0\n");
  ASSERT_EQ(r.exitCode, 1) << r.stderrText;
  EXPECT_EQ(Pixel("page1", 10, 10), PageColour(1, 0));
  EXPECT_EQ(Pixel("page1", 450, 60), PageColour(1, 3)) << "picture 10 is slot 1 there, selected and unlocked";
  EXPECT_EQ(Pixel("slot0", 250, 60), PageColour(1, 1)) << "Left from slot 1 selects the locked slot 0";
}

TEST_F(Extras, TheDissolvePresentsEightStepsAtLeast20msApart) {
  RunResult r = Play(kGalleryScript, "idle 5000\n", {"--trace-presents"});
  ASSERT_EQ(r.exitCode, 1) << r.stderrText;
  double shown = -1;
  for (const json& e : Events(r, "wait"))
    if (e.value("kind", "") == "screen") {
      shown = e.value("t", 0.0);
      break;
    }
  ASSERT_GE(shown, 0);
  std::vector<double> steps;
  for (const json& e : Events(r, "present"))
    if (e.value("w", 0) == 800 && e.value("h", 0) == 600 && e.value("t", 0.0) <= shown) steps.push_back(e.value("t", 0.0));
  ASSERT_GE(steps.size(), 8u);
  steps.erase(steps.begin(), steps.end() - 8);
  for (size_t i = 1; i < steps.size(); ++i) {
    EXPECT_GE(steps[i] - steps[i - 1], 20) << "step " << i;
    EXPECT_LE(steps[i] - steps[i - 1], 30) << "step " << i;
  }
  EXPECT_GE(shown - steps.back(), 20) << "the last step lasts its 20 ms too";
}

TEST_F(Extras, TheCategoryMenuReturnsTheChoiceBackAndRefusesABadRegister) {
  RunResult r = Play("86(@I1)\n86(@I2)\n86(@I3)\n86(5)\n89(10)\n53(@I4,1)\n%\n",
                     "idle 5000\nmove 600 200\nwait 20\nmove 1 1\nkey RETURN\nidle 5000\n"
                     "move 1 1\nkey RIGHT\nwait 100\nkey RIGHT\nwait 100\nkey DOWN\nwait 100\nkey RETURN\nidle 5000\n"
                     "rclick 400 300\nidle 5000\nrclick 400 300\nidle 5000\n");
  ASSERT_EQ(r.exitCode, 1) << r.stderrText;
  EXPECT_EQ(r.dump["I"][1], 2) << "Enter on category 2, selected by the pointer that passed over it";
  EXPECT_EQ(r.dump["I"][2], 4) << "Right, Right, Down from none: 0, 1, 4";
  EXPECT_EQ(r.dump["I"][3], 10) << "a right click is back";
  EXPECT_EQ(r.dump["I"][4], 1);
  std::vector<std::string> boxes = EventTexts(r, "errorbox");
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0], "ExCgMode命令の第１引数が不正です");
  EXPECT_EQ(boxes[1], "ExCgGallery命令の第１引数が不正です");
  EXPECT_EQ(ScreenWaits(r, 0), 4 + 3) << "four menus (the bad register's ran too), three arrows";
  EXPECT_EQ(ScreenWaits(r, 1), 0) << "the bad category opened nothing";
}

}  // namespace
}  // namespace qvtest
