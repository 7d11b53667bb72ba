// The gallery screens in-process under the simulated clock: what a stop
// request does to each, and what the scene menu leaves behind.
#include <gtest/gtest.h>

#include "engine/core/product.h"
#include "engine/extras/gallery.h"
#include "engine/extras/music_room.h"
#include "engine/extras/navigation.h"
#include "engine/extras/scene_menu.h"
#include "tests/support/graphics_fixture.h"

namespace {

class ExtrasScreens : public qvtest::GraphicsFixture {
 protected:
  void SetUp() override {
    GraphicsFixture::SetUp();
    qv::ResetCgCatalogue();
    for (const char* name : {"CgModeA", "CgModeB", "View0-0A", "View0-0B", "View0-0C", "View0-0D", "Scn0A", "Scn0B",
                             "Scn0C", "Scn0D", "pv01", "pv02", "sound00A", "sound00B", "sound00C"})
      qvtest::WriteFile(dir / ("CG/" + std::string(name) + ".bmp"), qvtest::SolidBmp16(800, 600, 0x1234));
  }
  void TearDown() override {
    qv::g_stopRequest = 0;
    GraphicsFixture::TearDown();
  }
  static int FullPresents(const std::vector<qvtest::PresentCall>& calls) {
    int n = 0;
    for (const qvtest::PresentCall& c : calls) n += c.w == 800 && c.h == 600;
    return n;
  }
};

// A stop request is seen at the first dissolve step: it presents once, and no more.
TEST_F(ExtrasScreens, AStopRequestEndsTheDissolvesAtTheirFirstStep) {
  qv::g_game.textX = 5;
  qv::g_game.textY = 6;
  qv::g_stopRequest = 1;
  StartTrace();
  EXPECT_EQ(qv::RunSceneMenu(qv::kMainWindow), 255);
  EXPECT_EQ(FullPresents(StopTrace()), 1);
  EXPECT_EQ(qv::g_game.textX, 118) << "the text origin is reset, whatever it was";
  EXPECT_EQ(qv::g_game.textY, 440);
  StartTrace();
  EXPECT_EQ(qv::RunCgGallery(qv::kMainWindow, 0), 255);
  EXPECT_EQ(FullPresents(StopTrace()), 1);
}

TEST_F(ExtrasScreens, AStopRequestEndsTheMenuAndTheRoomAtTheirFirstPass) {
  qv::g_stopRequest = 1;
  StartTrace();
  EXPECT_EQ(qv::RunCgCategoryMenu(qv::kMainWindow), 255);
  EXPECT_EQ(qv::RunMusicRoom(qv::kMainWindow), 0) << "0, not the 1 of leaving";
  EXPECT_EQ(FullPresents(StopTrace()), 0) << "the stop check comes before the pass's present";
}

TEST_F(ExtrasScreens, ACategoryOutsideTheCatalogueOpensNothing) {
  StartTrace();
  EXPECT_EQ(qv::RunCgGallery(qv::kMainWindow, 10), 0);
  EXPECT_EQ(qv::RunCgGallery(qv::kMainWindow, -1), 0);
  EXPECT_TRUE(StopTrace().empty());
}

TEST_F(ExtrasScreens, OnlyARegisterHoldingExactly1Unlocks) {
  qv::g_persist.G[500] = 1;
  qv::g_persist.G[501] = 2;
  qv::g_persist.G[502] = -1;
  qv::g_persist.G[101] = 1;
  qv::g_persist.G[107] = 1;  // no scene: registers 107-110 lie between the pages
  EXPECT_TRUE(qv::CgUnlocked(0, 0));
  EXPECT_FALSE(qv::CgUnlocked(0, 1));
  EXPECT_FALSE(qv::CgUnlocked(0, 2));
  EXPECT_FALSE(qv::CgUnlocked(0, 37)) << "past the category's pictures";
  EXPECT_TRUE(qv::SceneUnlocked(0));
  for (int s = 1; s < qv::kScenes; ++s) EXPECT_FALSE(qv::SceneUnlocked(s)) << s;
  EXPECT_FALSE(qv::SceneUnlocked(41));
  qv::g_persist.G[500] = qv::g_persist.G[501] = qv::g_persist.G[502] = 0;
  qv::g_persist.G[101] = qv::g_persist.G[107] = 0;
}

}  // namespace
