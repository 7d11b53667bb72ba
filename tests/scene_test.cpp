// The scene description and its composition: the automatic arguments, the
// blink-table width, drawing order, keyed parts, the message-window frame,
// blink preparation, and numbers out of range.
#include "engine/core/product.h"
#include "engine/graphics/scene.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "engine/graphics/blink.h"
#include "tests/support/graphics_fixture.h"

namespace {

using qv::SceneArg;
using qvtest::GraphicsFixture;

constexpr SceneArg kAuto{true, 0};
SceneArg Num(int v) { return SceneArg{false, v}; }

constexpr uint16_t kBlue = 0x001F, kRed = 0x7C00, kGreen = 0x03E0, kWhite = 0x7FFF, kGrey = 0x4210;

class SceneTest : public GraphicsFixture {
 protected:
  void SetUp() override {
    GraphicsFixture::SetUp();
    std::snprintf(qv::g_blinks[2].picture, 64, "ChBlink01");
    qv::g_blinks[2].frames = 3;
    qv::g_blinks[2].width = 40;
    qv::g_blinks[2].height = 10;
    qv::g_blinks[2].x = 100;
    qv::g_blinks[2].y = 50;
    qv::g_blinks[2].anchor = 344;
  }
  static void Name(int surface, const char* name) {
    std::snprintf(qv::g_game.pictureName[surface], qv::kNameSize, "%s", name);
  }
  static const qv::CharacterSlot& Slot(int n) { return qv::g_game.scene.slots[n]; }
  static const qv::OverlayPart& Part(int n) { return qv::g_game.scene.parts[n]; }
};

TEST_F(SceneTest, AutomaticFormTakesTheComputedValue) {
  qv::g_game.I[5] = 77;
  struct Case {
    const char* token;
    bool automatic;
    int value;
  };
  const Case cases[] = {
      {"@", true, 0},   {"@G5", true, 0},   {"@g5", true, 0}, {"@x", true, 0},
      {"@I5", false, 77}, {"@i5", false, 77}, {"12", false, 12}, {"-30", false, -30},
  };
  for (const Case& c : cases) {
    const SceneArg a = qv::ParseSceneArg(c.token);
    EXPECT_EQ(a.automatic, c.automatic) << c.token;
    if (!c.automatic) {
      EXPECT_EQ(a.value, c.value) << c.token;
    }
  }
}

TEST_F(SceneTest, CharacterPlacement) {
  Name(3, "chbase");
  ASSERT_EQ(qv::SetCharacter(0, 3, 4, kAuto, kAuto, kAuto, kAuto), 1);
  EXPECT_EQ(Slot(0).active, 1);
  EXPECT_EQ(Slot(0).picture, 3);
  EXPECT_EQ(Slot(0).mask, 4);
  EXPECT_EQ(Slot(0).x, 0);
  EXPECT_EQ(Slot(0).y, 0);
  EXPECT_EQ(Slot(0).width, 800);
  EXPECT_EQ(Slot(0).height, 600);

  qv::SetCharacter(1, 3, 4, Num(10), Num(20), Num(300), Num(400));
  EXPECT_EQ(Slot(1).x, 10);
  EXPECT_EQ(Slot(1).width, 300);
  qv::SetCharacter(1, 3, 4, kAuto, kAuto, Num(300), Num(400));
  EXPECT_EQ(Slot(1).x, 250);
  EXPECT_EQ(Slot(1).y, 100);

  // A blink picture (name matched without case) draws with its table width.
  Name(3, "CHBLINK01");
  qv::SetCharacter(2, 3, 4, kAuto, Num(0), Num(500), kAuto);
  EXPECT_EQ(Slot(2).width, 344);
  EXPECT_EQ(Slot(2).x, 228);
  EXPECT_EQ(Slot(2).height, 600);
  // The automatic width is the surface's own, blink picture or not.
  qv::SetCharacter(3, 3, 4, kAuto, kAuto, kAuto, kAuto);
  EXPECT_EQ(Slot(3).width, 800);

  qv::SetCharacterParam(2, 7, 8);
  EXPECT_EQ(Slot(2).spareA, 7);
  EXPECT_EQ(Slot(2).spareB, 8);
  qv::SetCharacterOff(2);
  EXPECT_EQ(Slot(2).active, 0);
  EXPECT_EQ(Slot(2).spareA, 0);
  EXPECT_EQ(Slot(2).spareB, 8);
}

TEST_F(SceneTest, PartPlacementCentresOnTheSlotOfTheSameNumber) {
  Name(3, "ChBlink01");
  qv::SetCharacter(2, 3, 4, kAuto, kAuto, Num(500), kAuto);
  ASSERT_EQ(qv::SetPart(2, 6, kAuto, kAuto, kAuto, kAuto, 0, 0), 1);
  EXPECT_EQ(Part(2).active, 1);
  EXPECT_EQ(Part(2).source, 6);
  EXPECT_EQ(Part(2).x, 228);
  EXPECT_EQ(Part(2).y, 0);
  EXPECT_EQ(Part(2).width, 800);
  EXPECT_EQ(Part(2).height, 600);
  qv::SetPart(1, 6, Num(5), Num(6), Num(7), Num(8), 9, 10);
  EXPECT_EQ(Part(1).x, 5);
  EXPECT_EQ(Part(1).height, 8);
  EXPECT_EQ(Part(1).sourceX, 9);
  EXPECT_EQ(Part(1).sourceY, 10);
  qv::SetPartOff(1);
  EXPECT_EQ(Part(1).active, 0);
}

TEST_F(SceneTest, NumbersOutOfRangeAreRefusedWithoutTouchingTheState) {
  const std::function<int()> refused[] = {
      [] { return qv::SetCharacter(6, 3, 4, kAuto, kAuto, kAuto, kAuto); },
      [] { return qv::SetCharacter(-1, 3, 4, kAuto, kAuto, kAuto, kAuto); },
      [] { return qv::SetCharacter(0, 18, 4, kAuto, kAuto, kAuto, kAuto); },
      [] { return qv::SetCharacter(0, 3, -1, kAuto, kAuto, kAuto, kAuto); },
      [] { return qv::SetCharacterParam(6, 1, 1); },
      [] { return qv::SetCharacterOff(6); },
      [] { return qv::SetPart(6, 2, kAuto, kAuto, kAuto, kAuto, 0, 0); },
      [] { return qv::SetPart(0, 18, kAuto, kAuto, kAuto, kAuto, 0, 0); },
      [] { return qv::SetPartOff(-1); },
      [] { return qv::SetBackground(18); },
      [] { return qv::ComposeScene(18); },
      [] { return qv::ComposeScene(-1); },
  };
  qv::SetCharacter(0, 3, 4, kAuto, kAuto, kAuto, kAuto);
  qv::g_game.scene.blinkActive = 1;
  static qv::GameState before;
  before = qv::g_game;
  for (size_t i = 0; i < std::size(refused); ++i) {
    EXPECT_EQ(refused[i](), 0) << i;
    EXPECT_EQ(std::memcmp(&before, &qv::g_game, sizeof before), 0) << i;
  }
}

TEST_F(SceneTest, ComposesBackgroundCharactersPartsAndFrameInOrder) {
  Fill(5, kGrey);  // background
  Fill(3, kRed);   // character 0
  Fill(6, kBlue);  // character 1
  Paint(4, [](int x, int) { return x < 400 ? 31 : 0; });  // mask: left half opaque
  qv::SetBackground(5);
  qv::SetCharacter(0, 3, 4, Num(100), Num(0), Num(200), Num(600));
  qv::SetCharacter(1, 6, 4, Num(200), Num(0), Num(300), Num(600));
  // Part from surface 7: its bottom-left pixel is pure green, so every green
  // pixel of it stays out.
  Paint(7, [](int x, int y) { return (x + y) % 2 ? kWhite : kGreen; });
  *qv::PixelAt(qv::g_pictures[7], 0, 9) = kGreen;
  qv::SetPart(0, 7, Num(0), Num(300), Num(10), Num(10), 0, 0);
  ASSERT_EQ(qv::ComposeScene(1), 1);
  EXPECT_EQ(At(1, 50, 50), kGrey);
  EXPECT_EQ(At(1, 150, 50), kRed);
  EXPECT_EQ(At(1, 250, 50), kBlue);  // slot 1 over slot 0
  EXPECT_EQ(At(1, 450, 50), kBlue);
  EXPECT_EQ(At(1, 550, 50), kGrey);
  EXPECT_EQ(At(1, 1, 300), kWhite);
  EXPECT_EQ(At(1, 0, 300), kGrey);   // green left out
  EXPECT_EQ(At(1, 2, 308), kGrey);
  EXPECT_EQ(qv::g_game.scene.composedSurface, 1);
  // Only the target changed.
  EXPECT_EQ(At(2, 150, 50), 0);

  // The message-window frame goes over everything, through its mask.
  Fill(qv::g_windowParts[0], kWhite);
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) *qv::PixelAt(qv::g_windowParts[1], x, y) = y >= 290 ? 31 : 0;
  qv::g_game.messageWindowShown = 1;
  qv::ComposeScene(8);
  EXPECT_EQ(At(8, 250, 50), kBlue);
  EXPECT_EQ(At(8, 250, 400), kWhite);
  EXPECT_EQ(At(8, 1, 300), kWhite);
  EXPECT_EQ(qv::g_game.scene.composedSurface, 8);
}

TEST_F(SceneTest, CompositionPreparesBlinkPictures) {
  Name(3, "chblink01");
  Name(4, "chmask");
  Name(6, "other");
  Fill(3, kRed);
  Fill(4, 31);
  Paint(qv::kBlinkFrameSurface, [](int, int y) { return y < 10 ? kWhite : kBlue; });
  qv::SetBlinkActive(1);
  qv::SetCharacter(0, 6, 4, kAuto, kAuto, kAuto, kAuto);
  qv::SetCharacter(1, 3, 4, kAuto, kAuto, Num(344), kAuto);
  qv::SetCharacter(4, 3, 4, kAuto, kAuto, kAuto, kAuto);
  qv::SetCharacterOff(4);
  qv::BlinkState* state = qv::SceneBlinkState(qv::g_game.scene, 2);
  state->frame = 2;
  state->direction = 1;
  platform::Sleep(7);
  qv::ComposeScene(1);
  EXPECT_EQ(qv::g_blinkActive.load(), 0);
  EXPECT_EQ(qv::g_game.scene.blinkActive, 0);
  EXPECT_EQ(qv::g_game.scene.blinkPending, 1);
  EXPECT_EQ(Slot(0).blinkIndex, qv::kNoBlink);
  EXPECT_EQ(Slot(1).blinkIndex, 2);
  EXPECT_EQ(Slot(4).blinkIndex, qv::kNoBlink);
  EXPECT_EQ(state->frame, 0);
  EXPECT_EQ(state->direction, 0);
  EXPECT_EQ(state->lastStep, Now());
  // Frame 0 (open eyes) is put onto the character picture at the eye position.
  EXPECT_EQ(At(3, 100, 50), kWhite);
  EXPECT_EQ(At(3, 139, 59), kWhite);
  EXPECT_EQ(At(3, 140, 50), kRed);
  EXPECT_EQ(At(3, 100, 60), kRed);
  // Slot 1 (x 228) drew the picture with the eyes onto the scene.
  EXPECT_EQ(At(1, 328, 55), kWhite);
}

TEST_F(SceneTest, SavedSlotsNamingNoSurfaceAreSkipped) {
  Fill(5, kGrey);
  qv::SetBackground(5);
  qv::CharacterSlot& slot = qv::g_game.scene.slots[0];
  slot = qv::CharacterSlot{1, 40, -3, 0, 0, 800, 600, 9, 0, 0};
  qv::g_game.scene.parts[0] = qv::OverlayPart{1, 1000, 0, 0, 0, 0, 800, 600};
  ASSERT_EQ(qv::ComposeScene(1), 1);
  EXPECT_EQ(At(1, 10, 10), kGrey);
  EXPECT_EQ(slot.blinkIndex, qv::kNoBlink);
  qv::g_game.backgroundSurface = 99;
  Fill(1, kRed);
  ASSERT_EQ(qv::ComposeScene(1), 1);
  EXPECT_EQ(At(1, 10, 10), kRed);
}

}  // namespace
