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

// A preview sheet whose four quadrants have colours of their own.
uint16_t QuadrantColour(int quadrant) { return static_cast<uint16_t>(0x0100 + quadrant); }
std::string PreviewSheet() {
  return Bmp16(800, 600, [](int x, int y) -> uint16_t { return x >= 720 || y >= 540 ? 0 : QuadrantColour((x >= 360) + 2 * (y >= 270)); });
}

// Scene 7 (page 1, slot 1; register 112) is the one unlocked scene.
TEST_F(Extras, TheSceneMenuShowsUnlockedPreviewsOnlyAndReturnsTheScene) {
  const char looks[] = "ABCD";
  for (int page = 0; page < 7; ++page)
    for (int look = 0; look < 4; ++look)
      game.cg.push_back({"Scn" + std::to_string(page) + looks[look] + ".bmp", SolidBmp16(800, 600, PageColour(page, look))});
  for (int sheet = 1; sheet <= 11; ++sheet) {
    char name[16];
    std::snprintf(name, sizeof name, "pv%02d.bmp", sheet);
    game.cg.push_back({name, sheet == 2 ? PreviewSheet() : SolidBmp16(800, 600, 0x7FFF)});
  }
  RunResult r = Play("53(@G112,1)\n53(@G111,2)\n79(@I2)\n79(@I3)\n%\n",
                     "idle 5000\nclick 530 562\nidle 5000\n"
                     "move 490 87\nwait 20\nshot locked\nmove 690 87\nwait 20\nshot unlocked\n"
                     "click 690 87\nidle 5000\nrclick 400 300\nidle 5000\n");
  ASSERT_EQ(r.exitCode, 1) << r.stderrText;
  EXPECT_TRUE(EventTexts(r, "errorbox").empty()) << r.stderrText;
  EXPECT_EQ(Pixel("locked", 100, 300), PageColour(1, 0)) << "a hovered locked scene shows no preview";
  EXPECT_EQ(Pixel("locked", 450, 60), PageColour(1, 1)) << "but is highlighted";
  EXPECT_EQ(Pixel("unlocked", 100, 300), QuadrantColour(3)) << "scene 7: the last quadrant of pv02";
  EXPECT_EQ(Pixel("unlocked", 650, 60), PageColour(1, 3)) << "its thumbnail, highlighted";
  EXPECT_EQ(r.dump["I"][2], 7);
  EXPECT_EQ(r.dump["I"][3], 255) << "a right click";
}

class MusicRoom : public Extras {
 protected:
  void SetUp() override {
    Extras::SetUp();
    game.cg.push_back({"sound00A.bmp", SolidBmp16(800, 600, 0x0001)});
    game.cg.push_back({"sound00B.bmp", SolidBmp16(800, 600, 0x0002)});
    game.cg.push_back({"sound00C.bmp", SolidBmp16(800, 600, 0x0003)});
    for (int t = 1; t <= 6; ++t) game.loose["BGM0" + std::to_string(t) + ".mid"] = OneNoteMidi(60 + t, 64);
  }
  // The MIDI events as "event name".
  static std::vector<std::string> Midi(const RunResult& r) {
    std::vector<std::string> out;
    for (const json& e : Events(r, "midi")) out.push_back(e.value("event", "") + " " + e.value("name", ""));
    return out;
  }
};

TEST_F(MusicRoom, ATrackPlaysMarkedWhateverTheMusicSettingSaysAndLeavingStopsIt) {
  game.AddScenario("QV.dat", "53(@I1,1)\n");
  game.Run("");
  std::string out;
  ASSERT_EQ(RunCommand(QvTool() + " save edit --profile " + (game.dir / "qv-profile.toml") + " " +
                           (game.dir / "QVSave.dat") + " --set-setting music_on=0",
                       &out),
            0)
      << out;
  game.script.clear();
  RunResult r = Play("85(0)\n53(@I1,2)\n%\n",
                     "idle 5000\nclick 527 230\nidle 5000\nmove 1 1\nwait 20\nshot playing\n"
                     "click 600 562\nidle 5000\nmove 1 1\nwait 20\nshot stopped\n"
                     "key DOWN\nwait 100\nkey DOWN\nwait 100\nkey RETURN\nidle 5000\nmove 1 1\nwait 20\nshot track6\n"
                     "rclick 400 300\nidle 5000\n");
  ASSERT_EQ(r.exitCode, 1) << r.stderrText;
  EXPECT_TRUE(EventTexts(r, "errorbox").empty()) << r.stderrText;
  EXPECT_EQ(Pixel("playing", 500, 200), 0x0003) << "track 3 in its playing look";
  EXPECT_EQ(Pixel("playing", 100, 200), 0x0001);
  EXPECT_EQ(Pixel("stopped", 500, 200), 0x0001) << "the mark is gone, and the stop button's highlight took the track's";
  EXPECT_EQ(Pixel("track6", 650, 400), 0x0003) << "Down, Down from none: track 3, then track 6";
  EXPECT_EQ(Pixel("track6", 500, 200), 0x0001) << "one mark at a time";
  EXPECT_EQ(Midi(r), (std::vector<std::string>{"play BGM03.mid", "stop BGM03.mid", "play BGM06.mid", "stop BGM06.mid"}));
  EXPECT_EQ(r.dump["I"][1], 2) << "the script goes on after the room";
}

TEST_F(MusicRoom, TheBackButtonStopsTheMusicAndDownFromBackSelectsStop) {
  RunResult r = Play("85(0)\n53(@I1,2)\n%\n",
                     "idle 5000\nclick 300 230\nidle 5000\nmove 1 1\n"
                     "key RIGHT\nwait 60\nkey RIGHT\nwait 60\nkey RIGHT\nwait 60\nkey RIGHT\nwait 60\n"
                     "key RIGHT\nwait 60\nkey RIGHT\nwait 60\nkey RIGHT\nwait 60\nkey RIGHT\nwait 60\n"
                     "key DOWN\nwait 60\nkey RETURN\nidle 5000\nshot stop\n"
                     "key RIGHT\nwait 60\nkey RETURN\nidle 5000\n");
  ASSERT_EQ(r.exitCode, 1) << r.stderrText;
  EXPECT_EQ(Midi(r), (std::vector<std::string>{"play BGM02.mid", "stop BGM02.mid"}))
      << "Down from back is stop, which stops; back then leaves with nothing to stop";
  EXPECT_EQ(Pixel("stop", 300, 200), 0x0001) << "stop removed the mark";
  EXPECT_EQ(r.dump["I"][1], 2);
}

}  // namespace
}  // namespace qvtest
