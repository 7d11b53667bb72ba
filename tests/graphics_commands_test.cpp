// The graphics commands as scripts write them, run by the interpreter:
// arguments (registers, the automatic form), the script position after each
// command, the stop request ending the thread, and a whole scene revealed.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/process.h"
#include "engine/core/product.h"
#include "engine/graphics/blink.h"
#include "engine/graphics/surface.h"
#include "engine/save/records.h"
#include "engine/script/interpreter.h"
#include "platform/fs.h"
#include "platform/trace.h"
#include "tests/support/game.h"
#include "tests/support/script_fixture.h"

namespace {

constexpr uint16_t kGreen = 0x03E0, kBlue = 0x001F;

class GraphicsCommandsTest : public qvtest::ScriptFixture {
 protected:
  void SetUp() override {
    ScriptFixture::SetUp();
    platform::MapDrive('C', dir.path);
    qvtest::MakeFolders(dir / "CG");
    std::snprintf(qv::g_paths.cgFolder, sizeof qv::g_paths.cgFolder, "C:\\CG\\");
    for (qv::Surface& s : qv::g_pictures) s = qv::CreateSurface(qv::kWindowDc, 800, 600);
    for (qv::Surface& s : qv::g_windowParts) s = qv::CreateSurface(qv::kWindowDc, 800, 600);
    qv::g_decode = qv::CreateSurface(qv::kWindowDc, 2048, 2048);
    std::memset(qv::g_blinks, 0, sizeof qv::g_blinks);
    qv::g_blinks[0].timing[1] = 50;
    qv::g_blinks[0].timing[2] = 500;
    qv::SetBlinkEnabled(1);
    qv::SetBlinkActive(0);
  }
  void TearDown() override {
    for (qv::Surface& s : qv::g_pictures) qv::ReleaseSurface(s);
    for (qv::Surface& s : qv::g_windowParts) qv::ReleaseSurface(s);
    qv::ReleaseSurface(qv::g_decode);
    ScriptFixture::TearDown();
  }
  void Picture(const std::string& name, const std::string& bmp) { qvtest::WriteFile(dir / ("CG/" + name + ".bmp"), bmp); }
  static uint16_t At(int surface, int x, int y) { return *qv::PixelAt(qv::g_pictures[surface], x, y); }
  static const qv::CharacterSlot& Slot(int n) { return qv::g_game.scene.slots[n]; }
};

TEST_F(GraphicsCommandsTest, SceneCommandsReadRegistersAndTheAutomaticForm) {
  Load("53(@I5,120)\n"
       "53(@G1,333)\n"
       "13(4)\n"
       "12(0,3,7,@G1,@I5,@,@)\n"
       "12(1,@I5,7,10,20,30,40)\n"
       "16(0,6,@,@,@,@,@I5,5)\n"
       "5(0,@I5,9)\n"
       "11(1)\n"
       "15(2)\n"
       "53(@I9,1)\n");
  Run();
  EXPECT_EQ(qv::g_game.backgroundSurface, 4);
  // x written as a global register takes the automatic value; @I5 is read.
  EXPECT_EQ(Slot(0).x, 0);
  EXPECT_EQ(Slot(0).y, 120);
  EXPECT_EQ(Slot(0).width, 800);
  EXPECT_EQ(Slot(0).spareA, 120);
  EXPECT_EQ(Slot(0).spareB, 9);
  // Slot 1 named surface 120: refused, and the script went on.
  EXPECT_EQ(Slot(1).active, 0);
  EXPECT_EQ(Slot(1).width, 0);
  const qv::OverlayPart& part = qv::g_game.scene.parts[0];
  EXPECT_EQ(part.source, 6);
  EXPECT_EQ(part.sourceX, 120);
  EXPECT_EQ(part.sourceY, 5);
  EXPECT_EQ(part.width, 800);
  EXPECT_EQ(qv::g_game.I[9], 1);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(GraphicsCommandsTest, LoadRecordsTheRegistersTextAndComposeRevealsTheScene) {
  Picture("bg01", qvtest::SolidBmp16(800, 600, kGreen));
  Picture("chara", qvtest::SolidBmp16(800, 600, kBlue));
  Picture("mask", qvtest::Bmp16(800, 600, [](int x, int) -> uint16_t { return x < 400 ? 31 : 0; }));
  Load("51(@C3,bg01)\n"
       "0(@C3,5)\n"
       "0(chara,3)\n"
       "0(mask,4)\n"
       "1(6,5)\n"
       "13(6)\n"
       "12(0,3,4,@,@,@,@)\n"
       "10(1)\n"
       "4(4,0,0)\n"
       "53(@I9,1)\n");
  Run();
  EXPECT_STREQ(qv::g_game.pictureName[5], "bg01");
  EXPECT_STREQ(qv::g_game.pictureName[6], "bg01");
  EXPECT_EQ(At(1, 100, 100), kBlue);
  EXPECT_EQ(At(1, 700, 100), kGreen);
  EXPECT_EQ(At(0, 100, 100), kBlue);
  EXPECT_EQ(At(0, 700, 100), kGreen);
  EXPECT_EQ(qv::g_game.scene.composedSurface, 1);
  EXPECT_EQ(qv::g_game.I[9], 1);
}

TEST_F(GraphicsCommandsTest, PictureCommandsKeepTheScriptPosition) {
  // Every command is followed by a register write that shows it was passed.
  Load("2(3,0,0,10,10,4,0,0)\n53(@I1,1)\n"
       "3(0)\n53(@I2,1)\n"
       "6(5,0,0,3,0,0,10,10,4,0,0,128)\n53(@I3,1)\n"
       "14(x)\n53(@I4,1)\n"
       "18(3,0,0,10,10,4,0,0)\n53(@I5,1)\n"
       "19(3,10)\n53(@I6,1)\n"
       "19(0,1)\n53(@I7,1)\n");
  Run();
  for (int i = 1; i <= 7; ++i) EXPECT_EQ(qv::g_game.I[i], 1) << i;
}

TEST_F(GraphicsCommandsTest, StopRequestDuringAWaitingCommandEndsTheThread) {
  const char* scripts[] = {"19(0,10)\n53(@I1,1)\n", "4(1,0,10)\n53(@I1,1)\n",
                           "80(0,1,8,10,10)\n53(@I1,1)\n"};
  for (const char* script : scripts) {
    SCOPED_TRACE(script);
    qv::g_game.I[1] = 0;
    Load(script);
    qv::g_stopRequest = 1;
    const int step = Run(10);
    qv::g_stopRequest = 0;
    EXPECT_NE(step, -1);
    EXPECT_EQ(qv::g_game.I[1], 0);
  }
}

}  // namespace
