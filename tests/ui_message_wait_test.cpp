// The message wait: clicks, skipping, the keys of the in-game menu, the
// history view, hiding the window, and the buttons with their help pictures.
#include "engine/core/product.h"
#include "engine/ui/message_wait.h"

#include <string>
#include <vector>

#include "engine/script/command.h"
#include "engine/script/scenario.h"
#include "platform/dialogs.h"
#include "platform/trace.h"
#include "platform/window.h"
#include "tests/ui_fixture.h"

namespace {

using namespace uitest;

constexpr uint32_t kWindow = qv::kMainWindow;

// Puts script text in place and the position just after its end.
void Script(const std::string& sjis) {
  std::memset(qv::g_scriptArea, 0, sjis.size() + 16);
  std::memcpy(qv::g_scriptArea, sjis.data(), sjis.size());
  qv::g_scriptLength = static_cast<int32_t>(sjis.size());
  qv::g_game.scriptPosition = static_cast<int32_t>(sjis.size());
}

class MessageWaitTest : public UiTest {
 protected:
  std::unique_ptr<EngineRun> Start(int skipAllowed) {
    return std::make_unique<EngineRun>([skipAllowed] { return qv::MessageWait(kWindow, skipAllowed); });
  }
};

TEST_F(MessageWaitTest, AClickGoesOnAndAnEarlierClickDoesNot) {
  qv::g_game.textX = 200;
  qv::g_game.textY = 300;
  qv::g_input.leftClick.store(1);  // from before the wait: dropped on the first pass
  auto run = Start(0);
  run->Let(50);
  EXPECT_FALSE(run->Done());
  EXPECT_STREQ(platform::CurrentInputWait(), "message");
  EXPECT_EQ(qv::g_game.textX, 118);
  EXPECT_EQ(qv::g_game.textY, 440);
  qv::g_input.leftClick.store(1);
  run->Let(5);
  ASSERT_TRUE(run->Done());
  EXPECT_EQ(run->Result(), 1);
  EXPECT_EQ(platform::CurrentInputWait(), nullptr);
}

TEST_F(MessageWaitTest, QuittingEndsTheWait) {
  auto run = Start(0);
  run->Let(20);
  qv::g_stopRequest.store(1);
  run->Let(5);
  ASSERT_TRUE(run->Done());
  EXPECT_EQ(run->Result(), 0);
}

TEST_F(MessageWaitTest, SkippingPassesOnlyWhatMayBeSkipped) {
  struct Case {
    const char* name;
    bool ctrl, skipMode;
    int skipAllowed, skipUnread;
    bool passes;
  };
  const std::vector<Case> cases = {
      {"Ctrl on a read message", true, false, 1, 0, true},
      {"skip mode on a read message", false, true, 1, 0, true},
      {"Ctrl on an unread message", true, false, 0, 0, false},
      {"Ctrl with unread skipping on", true, false, 0, 1, true},
      {"no skip on a read message", false, false, 1, 0, false},
  };
  for (const auto& c : cases) {
    ResetInput();
    qv::g_keyState[platform::kVkControl] = c.ctrl ? 0x80 : 0;
    qv::g_input.skipMode.store(c.skipMode ? 1 : 0);
    qv::g_persist.skipUnread = c.skipUnread;
    qv::g_game.textX = 200;
    qv::g_game.textY = 300;
    auto run = Start(c.skipAllowed);
    run->Let(30);
    EXPECT_EQ(run->Done(), c.passes) << c.name;
    EXPECT_EQ(qv::g_game.textX, 118) << c.name << ": the next message starts at the window's origin";
    EXPECT_EQ(qv::g_game.textY, 440) << c.name;
    if (c.passes) {
      EXPECT_EQ(run->Result(), 1) << c.name;
    }
  }
}

TEST_F(MessageWaitTest, SkipKeyAndButtonTurnSkipModeOn) {
  Script(S("!1\"あ\""));
  auto run = Start(1);
  run->Let(10);
  qv::g_input.hotP.store(1);
  run->Let(10);
  EXPECT_TRUE(run->Done()) << "P on a read message: skip mode passes it";
  EXPECT_EQ(qv::g_input.skipMode.load(), 1);
  // the skip button, on an unread message: skip mode on, but the message still waits
  ResetInput();
  auto run2 = Start(0);
  run2->Let(10);
  Click(640, 470);
  run2->Let(10);
  EXPECT_EQ(qv::g_input.skipMode.load(), 1);
  EXPECT_FALSE(run2->Done());
}

TEST_F(MessageWaitTest, HiddenWindowLeavesOnlyTheClick) {
  Script(S("!1\"あ\"\r\n!2\"い\""));
  qv::g_game.messageWindowShown = 0;
  auto run = Start(1);
  run->Let(10);
  qv::g_input.hotP.store(1);
  qv::g_input.hotB.store(1);
  platform::SetCursorPosition(640, 420);
  run->Let(20);
  EXPECT_FALSE(run->Done());
  EXPECT_EQ(qv::g_input.skipMode.load(), 0);
  EXPECT_EQ(qv::g_input.hotP.load(), 1) << "requests stay unhandled";
  EXPECT_TRUE(RectIs(Display(), 610, 413, 70, 20, kAsWasColour)) << "no button highlight";
  qv::g_input.leftClick.store(1);
  run->Let(5);
  EXPECT_TRUE(run->Done());
}

TEST_F(MessageWaitTest, HistoryStepsBackAndAClickReturns) {
  qv::g_speakers[0] = {};
  std::strcpy(qv::g_speakers[0].name, S("係員").c_str());
  Script(S("!1\"係員「ひとつめ」\"\r\n&2\"ふたつめ\"\r\n!3\"みっつめ\""));
  int32_t resume = qv::g_game.scriptPosition;
  auto run = Start(0);
  run->Let(10);
  qv::g_input.hotB.store(1);
  run->Let(10);
  // the composed scene with the earlier message in yellow: red and green full, blue none
  EXPECT_EQ(At(Display(), 5, 5), kSceneColour);
  auto yellowIn = [](int x, int y, int w, int h) {
    int n = 0;
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i) n += At(Display(), i, j) == 0x7FE0;
    return n;
  };
  EXPECT_GT(yellowIn(118, 440, 27 * 4, 28), 40);
  EXPECT_EQ(yellowIn(108, 413, 200, 27), 0) << "no name plate for the second message";
  qv::g_input.hotB.store(1);
  run->Let(10);
  EXPECT_GT(yellowIn(108, 413, 60, 27), 20) << "the first message's speaker on the plate";
  // the history has no more: a third B changes nothing
  qv::g_input.hotB.store(1);
  run->Let(10);
  EXPECT_GT(yellowIn(108, 413, 60, 27), 20);
  // the save button does nothing in the history view: no highlight
  platform::SetCursorPosition(640, 420);
  run->Let(10);
  EXPECT_FALSE(RectIs(Display(), 610, 413, 70, 20, kHighlightLookColour));
  platform::SetCursorPosition(0, 0);
  qv::g_input.leftClick.store(1);
  run->Let(10);
  EXPECT_FALSE(run->Done()) << "the click brings the current message back";
  EXPECT_TRUE(RectIs(Display(), 0, 0, 800, 600, kAsWasColour));
  EXPECT_EQ(qv::g_game.scriptPosition, resume);
  qv::g_input.leftClick.store(1);
  run->Let(10);
  EXPECT_TRUE(run->Done());
}

TEST_F(MessageWaitTest, EarlierMessagesInTheScript) {
  const std::string script = S("$start\r\n!1\"係員「いち」\"\r\n#ミナ=v01\r\n&2'に'\r\n0(BG01,1)\r\n!3\"さん\"");
  Script(script);
  char text[qv::kTokenSize];
  int32_t scan = qv::g_game.scriptPosition - 1;
  ASSERT_EQ(qv::FindEarlierMessage(&scan, text), 1);
  EXPECT_EQ(platform::SjisToUtf8(text), "に") << "apostrophes quote too";
  ASSERT_EQ(qv::FindEarlierMessage(&scan, text), 1);
  EXPECT_EQ(platform::SjisToUtf8(text), "係員「いち」");
  EXPECT_EQ(qv::FindEarlierMessage(&scan, text), 0) << "the note line stops the search";
  int32_t kept = scan;
  EXPECT_EQ(qv::FindEarlierMessage(&scan, text), 0);
  EXPECT_EQ(scan, kept);
  // from the very first message of a scenario there is nothing to find
  Script(S("!1\"いち\""));
  scan = qv::g_game.scriptPosition - 1;
  EXPECT_EQ(qv::FindEarlierMessage(&scan, text), 0);
}

TEST_F(MessageWaitTest, RightClickHidesTheWindowUntilTheNextClick) {
  auto run = Start(0);
  run->Let(10);
  qv::g_input.rightClick.store(1);
  run->Let(10);
  EXPECT_TRUE(RectIs(Display(), 0, 0, 800, 600, kBackgroundColour)) << "the background without the window";
  qv::g_input.hotS.store(1);
  qv::g_input.rightClick.store(1);
  run->Let(10);
  EXPECT_FALSE(run->Done()) << "showing the window again does not advance";
  EXPECT_TRUE(RectIs(Display(), 0, 0, 600, 600, kAsWasColour));
  EXPECT_EQ(qv::g_input.hotS.load(), 0) << "requests are cleared on the way back";
  qv::g_input.leftClick.store(1);
  run->Let(10);
  EXPECT_TRUE(run->Done());
}

// The wait sleeps while the pointer rests on a button, yet its help picture
// comes on the pass it came on when the wait looked every millisecond: the
// first one more than 1,000 ms after the pointer arrived.
TEST_F(MessageWaitTest, TheHelpPictureComesOnTimeWhileTheWaitSleeps) {
  auto run = Start(0);
  run->Let(10);
  platform::SetCursorPosition(640, 420);  // the save button
  run->Let(1000);
  EXPECT_TRUE(RectIs(Display(), 610, 413, 70, 20, kHighlightLookColour));
  EXPECT_TRUE(RectIs(Display(), 688, 415, 54, 16, kAsWasColour)) << "at 1,000 ms";
  run->Let(2);
  EXPECT_TRUE(RectIs(Display(), 688, 415, 54, 16, kHelpColour)) << "at 1,001 ms";
}

TEST_F(MessageWaitTest, ButtonsHighlightAndShowTheirHelp) {
  auto run = Start(0);
  run->Let(10);
  platform::SetCursorPosition(640, 420);  // the save button
  run->Let(10);
  EXPECT_TRUE(RectIs(Display(), 610, 413, 70, 20, kHighlightLookColour));
  EXPECT_TRUE(RectIs(Display(), 688, 415, 54, 16, kAsWasColour));
  run->Let(1000);
  EXPECT_TRUE(RectIs(Display(), 688, 415, 54, 16, kHelpColour)) << "after resting more than a second";
  platform::SetCursorPosition(640, 444);  // on to the load button
  run->Let(10);
  EXPECT_TRUE(RectIs(Display(), 610, 413, 70, 20, kAsWasColour));
  EXPECT_TRUE(RectIs(Display(), 688, 415, 54, 16, kAsWasColour)) << "the old help is erased";
  EXPECT_TRUE(RectIs(Display(), 610, 437, 70, 20, kHighlightLookColour));
  platform::SetCursorPosition(300, 300);
  run->Let(1100);
  EXPECT_TRUE(RectIs(Display(), 600, 400, 200, 160, kAsWasColour));
  // during a scene replay the save and load buttons do nothing
  qv::g_globalWriteEnable = 0;
  platform::SetCursorPosition(640, 420);
  run->Let(10);
  EXPECT_TRUE(RectIs(Display(), 610, 413, 70, 20, kAsWasColour));
  platform::SetCursorPosition(640, 515);  // the config button still lights
  run->Let(10);
  EXPECT_TRUE(RectIs(Display(), 610, 509, 70, 20, kHighlightLookColour));
}

TEST_F(MessageWaitTest, TitleRequestAsksFirst) {
  auto run = Start(0);
  run->Let(10);
  boxes.answers = {platform::kIdCancel};
  qv::g_input.hotQ.store(1);
  run->Let(10);
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], "タイトルへ戻ります\nよろしいですか？");
  EXPECT_EQ(boxes.titles[0], "確認");
  EXPECT_FALSE(run->Done()) << "cancelled: the wait goes on";
}

}  // namespace
