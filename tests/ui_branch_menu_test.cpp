// Branch menus: the keyboard cursor, picking with keys and the mouse, how the
// choices are drawn, the skip-past-choices setting, quitting, and the two
// commands that store the choice in a local register.
#include "engine/ui/branch_menu.h"

#include <string>
#include <vector>

#include "engine/script/command.h"
#include "engine/script/scenario.h"
#include "engine/ui/commands.h"
#include "platform/trace.h"
#include "platform/window.h"
#include "tests/ui_fixture.h"

namespace {

using namespace uitest;

constexpr uint16_t kNormalChoice = 0x0155, kLitChoice = 0x02AA;

// Entry i: a 200 x 40 choice at (100, 100 + 60 i) on screen, its pictures in
// surfaces 5 (normal) and 6 (highlighted) at the same place.
void DefineChoice(int i, const char* utf8Label) {
  qv::ChoiceEntry& c = qv::g_game.choices[i];
  const int y = 100 + 60 * i;
  const int32_t values[12] = {5, 100, y, 200, 40, 6, 100, y, 100, y, 110, y + 6};
  std::memcpy(c.values, values, sizeof values);
  std::strcpy(c.text, S(utf8Label).c_str());
  c.defined = 1;
}

class BranchMenuTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    Fill(qv::g_pictures[5], kNormalChoice);
    Fill(qv::g_pictures[6], kLitChoice);
    // the key colour sits at each choice's bottom-left pixel
    for (auto* p : {&qv::g_pictures[5], &qv::g_pictures[6]})
      for (int y = 139; y < 600; y += 60) *qv::PixelAt(*p, 100, y) = 0x7FFF;
  }
  std::unique_ptr<EngineRun> Start(int kind) {
    return std::make_unique<EngineRun>([kind] { return qv::BranchMenu(qv::kMainWindow, kind); });
  }
};

TEST_F(BranchMenuTest, KeyboardCursorMovesOverDefinedEntries) {
  struct Case {
    const char* name;
    std::vector<int> defined;
    int from, step, to;
  };
  const std::vector<Case> cases = {
      {"Down from none selects the first", {0, 1, 2}, -1, 1, 0},
      {"Down moves one entry", {0, 1, 2}, 0, 1, 1},
      {"Down stays on the last", {0, 1, 2}, 2, 1, 2},
      {"Up moves one entry", {0, 1, 2}, 2, -1, 1},
      {"Up stays on the first", {0, 1, 2}, 0, -1, 0},
      {"Up from none does nothing", {0, 1, 2}, -1, -1, -1},
      {"Down skips a gap", {1, 4}, 1, 1, 4},
      {"Up skips a gap", {1, 4}, 4, -1, 1},
      {"Down from none to the first defined", {3, 7}, -1, 1, 3},
      {"Up stays on the first defined", {3, 7}, 3, -1, 3},
      {"no entries", {}, -1, 1, -1},
  };
  for (const auto& c : cases) {
    for (auto& e : qv::g_game.choices) e.defined = 0;
    for (int i : c.defined) qv::g_game.choices[i].defined = 1;
    EXPECT_EQ(qv::MoveMenuCursor(c.from, c.step), c.to) << c.name;
  }
}

TEST_F(BranchMenuTest, DownDownEnterChoosesTheSecond) {
  for (int i = 0; i < 3; ++i) DefineChoice(i, "えらぶ");
  auto run = Start(qv::kMenuPictures);
  run->Let(10);
  EXPECT_STREQ(platform::CurrentInputWait(), "menu");
  // every choice drawn in its normal look, on the scene surface and the screen
  for (int i = 0; i < 3; ++i) EXPECT_EQ(At(Display(), 101, 101 + 60 * i), kNormalChoice) << i;
  EXPECT_EQ(At(qv::g_pictures[1], 101, 101), kNormalChoice);
  qv::g_input.enter.store(1);
  run->Let(10);
  EXPECT_FALSE(run->Done()) << "Enter with no cursor and the pointer outside does nothing";
  qv::g_input.enter.store(0);
  qv::g_input.down.store(1);
  run->Let(10);
  EXPECT_EQ(At(Display(), 101, 101), kLitChoice) << "the cursor lights the first";
  qv::g_input.down.store(1);
  run->Let(10);
  EXPECT_EQ(At(Display(), 101, 101), kNormalChoice);
  EXPECT_EQ(At(Display(), 101, 161), kLitChoice);
  qv::g_input.enter.store(1);
  run->Let(10);
  ASSERT_TRUE(run->Done());
  EXPECT_EQ(run->Result(), 1);
  for (const auto& c : qv::g_game.choices) EXPECT_EQ(c.defined, 0);
}

TEST_F(BranchMenuTest, AnEnterOverNoChoiceIsNotKeptForLater) {
  for (int i = 0; i < 2; ++i) DefineChoice(i, "えらぶ");
  auto run = Start(qv::kMenuPictures);
  run->Let(10);
  qv::g_input.enter.store(1);  // still held when the cursor arrives
  run->Let(10);
  qv::g_input.down.store(1);
  run->Let(10);
  EXPECT_EQ(At(Display(), 101, 101), kLitChoice);
  EXPECT_FALSE(run->Done()) << "the earlier Enter chose the entry the cursor came to";
}

TEST_F(BranchMenuTest, KeysPressedWhileTheWindowIsHiddenDoNothing) {
  DefineChoice(0, "いち");
  qv::g_game.messageWindowShown = 1;
  auto run = Start(qv::kMenuPictures);
  run->Let(10);
  qv::g_input.rightClick.store(1);
  run->Let(10);
  qv::g_input.hotS.store(1);
  qv::g_input.hotL.store(1);
  qv::g_input.leftClick.store(1);  // the window comes back
  qv::g_input.clickX.store(5);
  qv::g_input.clickY.store(5);
  run->Let(20);
  EXPECT_EQ(qv::g_input.hotS.load(), 0);
  EXPECT_EQ(qv::g_input.hotL.load(), 0);
  EXPECT_FALSE(run->Done());
}

TEST_F(BranchMenuTest, TheMouseLightsAndPicks) {
  DefineChoice(0, "いち");
  DefineChoice(2, "さん");
  auto run = Start(qv::kMenuPictures);
  run->Let(10);
  platform::SetCursorPosition(150, 240);  // over entry 2
  run->Let(10);
  EXPECT_EQ(At(Display(), 101, 221), kLitChoice);
  EXPECT_EQ(At(Display(), 101, 101), kNormalChoice);
  Click(150, 120);  // a click inside entry 0
  run->Let(10);
  ASSERT_TRUE(run->Done());
  EXPECT_EQ(run->Result(), 0);
}

TEST_F(BranchMenuTest, TextChoicesInvertWhenLit) {
  DefineChoice(0, "いち");
  qv::g_game.choices[0].values[0] = 99;  // kind 2 draws no pictures
  auto run = Start(qv::kMenuTexts);
  run->Let(10);
  EXPECT_EQ(At(Display(), 101, 101), kSceneColour);
  qv::g_input.down.store(1);
  run->Let(10);
  EXPECT_EQ(At(Display(), 101, 101), static_cast<uint16_t>(kBackgroundColour ^ 0x7FFF))
      << "the highlight picture's background, inverted";
  int white = 0;
  for (int y = 106; y < 134; ++y)
    for (int x = 110; x < 164; ++x) white += At(qv::g_pictures[1], x, y) == 0x7FFF;
  EXPECT_GT(white, 20) << "the label in white on the scene surface";
}

TEST_F(BranchMenuTest, SkipModeAfterTheMenuFollowsTheSetting) {
  struct Case {
    int setting;
    int expected;
  };
  for (const Case& c : {Case{1, 1}, Case{0, 0}}) {
    ResetInput();
    DefineChoice(0, "いち");
    qv::g_persist.skipPastChoices = c.setting;
    qv::g_input.skipMode.store(1);
    auto run = Start(qv::kMenuPictures);
    run->Let(10);
    EXPECT_FALSE(run->Done()) << "skipping never picks a choice";
    qv::g_input.skipMode.store(0);  // what the click does on its way in
    Click(150, 120);
    run->Let(10);
    ASSERT_TRUE(run->Done());
    EXPECT_EQ(qv::g_input.skipMode.load(), c.expected) << c.setting;
  }
}

TEST_F(BranchMenuTest, QuittingEndsTheMenu) {
  DefineChoice(0, "いち");
  auto run = Start(qv::kMenuPictures);
  run->Let(10);
  qv::g_stopRequest.store(1);
  run->Let(10);
  ASSERT_TRUE(run->Done());
  EXPECT_EQ(run->Result(), 255);
  qv::g_stopRequest.store(0);
  // while the window is hidden: 0
  DefineChoice(0, "いち");
  auto hidden = Start(qv::kMenuPictures);
  hidden->Let(10);
  qv::g_input.rightClick.store(1);
  hidden->Let(10);
  EXPECT_TRUE(RectIs(Display(), 0, 0, 800, 600, kBackgroundColour));
  qv::g_stopRequest.store(1);
  hidden->Let(10);
  ASSERT_TRUE(hidden->Done());
  EXPECT_EQ(hidden->Result(), 0);
}

TEST_F(BranchMenuTest, HistoryAndSkipButtonsDoNothingInAMenu) {
  DefineChoice(0, "いち");
  auto run = Start(qv::kMenuPictures);
  run->Let(10);
  platform::SetCursorPosition(640, 495);  // history
  run->Let(10);
  EXPECT_FALSE(RectIs(Display(), 610, 485, 70, 20, kHighlightLookColour));
  platform::SetCursorPosition(640, 420);  // save
  run->Let(10);
  EXPECT_TRUE(RectIs(Display(), 610, 413, 70, 20, kHighlightLookColour));
  qv::g_input.hotP.store(1);
  qv::g_input.hotB.store(1);
  run->Let(10);
  EXPECT_EQ(qv::g_input.skipMode.load(), 0);
  EXPECT_EQ(qv::g_input.hotP.load(), 0) << "all requests are cleared";
  EXPECT_FALSE(run->Done());
}

// ---- commands 39 and 43 ----------------------------------------------------------

void Arguments(const std::string& args) {
  std::memset(qv::g_scriptArea, 0, args.size() + 2);
  std::memcpy(qv::g_scriptArea, args.data(), args.size());
  qv::g_scriptLength = static_cast<int32_t>(args.size());
  qv::g_game.scriptPosition = 0;
}

TEST_F(BranchMenuTest, CommandsStoreTheChoiceInALocalRegister) {
  struct Case {
    int (*handler)();
    const char* name;
  };
  for (const Case& c : {Case{qv::CmdScrRootSelect, "43"}, Case{qv::CmdScrRootSelect2, "39"}}) {
    DefineChoice(0, "いち");
    DefineChoice(1, "に");
    Arguments("@I7)");
    qv::g_game.I[7] = 99;
    auto run = std::make_unique<EngineRun>(c.handler);
    run->Let(10);
    Click(150, 180);
    run->Let(10);
    ASSERT_TRUE(run->Done()) << c.name;
    EXPECT_EQ(qv::g_game.I[7], 1) << c.name;
    EXPECT_EQ(qv::g_game.scriptPosition, 4) << c.name;
  }
}

TEST_F(BranchMenuTest, CommandsRefuseAnythingButALocalRegister) {
  struct Case {
    int (*handler)();
    const char* args;
    const char* message;
  };
  const std::vector<Case> cases = {
      {qv::CmdScrRootSelect, "@G7)", "ScrRootSelect命令の第１引数が不正です"},
      {qv::CmdScrRootSelect, "7)", "ScrRootSelect命令の第１引数が不正です"},
      {qv::CmdScrRootSelect2, "@C1)", "ScrRootSelect2命令の第１引数が不正です"},
  };
  for (const auto& c : cases) {
    boxes.texts.clear();
    DefineChoice(0, "いち");
    Arguments(c.args);
    EXPECT_EQ(c.handler(), 1);
    ASSERT_EQ(boxes.texts.size(), 1u) << c.args;
    EXPECT_EQ(boxes.texts[0], c.message);
    EXPECT_EQ(qv::g_game.choices[0].defined, 1) << "no menu ran";
  }
}

}  // namespace
