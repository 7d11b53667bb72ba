// The main window procedure: message sequences and the input latches and
// accessor results they leave, the register-viewer key count, the quit
// confirmation and the display states.
#include <gtest/gtest.h>

#include <thread>

#include "platform/dialog_host.h"

#include <deque>
#include <string>
#include <vector>

#include "engine/core/input.h"
#include "engine/core/process.h"
#include "engine/shell/main_window.h"
#include "engine/shell/window_hooks.h"
#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/registry.h"
#include "platform/trace.h"
#include "platform/window.h"
#include "tests/support/support.h"

namespace {

using namespace platform;
using qv::g_input;

std::deque<WindowMessage> g_queue;
std::vector<std::string> g_boxTitles;
std::deque<int> g_answers;
int g_screenW = 1024, g_screenH = 768;

bool PollTestInput(WindowMessage* out) {
  if (g_queue.empty()) return false;
  *out = g_queue.front();
  g_queue.pop_front();
  bool mouse = out->message >= kMsgMouseMove && out->message <= kMsgMButtonUp;
  if (!mouse) GetCursorPos(&out->x, &out->y);  // as a backend does: where the pointer is now
  return true;
}

int AnswerBox(const std::string&, const std::string& title, uint32_t) {
  g_boxTitles.push_back(title);
  if (g_answers.empty()) return kIdOk;
  int answer = g_answers.front();
  g_answers.pop_front();
  return answer;
}

void TestDesktop(int* w, int* h) {
  *w = g_screenW;
  *h = g_screenH;
}

WindowMessage Msg(uint32_t message, uint32_t wparam = 0, int x = 0, int y = 0) {
  WindowMessage m;
  m.message = message;
  m.wparam = wparam;
  m.x = x;
  m.y = y;
  return m;
}
WindowMessage KeyDown(uint32_t vk) { return Msg(kMsgKeyDown, vk); }
WindowMessage KeyUp(uint32_t vk) { return Msg(kMsgKeyUp, vk); }
WindowMessage Move(int x, int y) { return Msg(kMsgMouseMove, 0, x, y); }
WindowMessage Wheel(int delta) { return Msg(kMsgMouseWheel, static_cast<uint32_t>(delta) << 16); }

void ResetLatches() {
  for (std::atomic<int32_t>* latch :
       {&g_input.leftClick, &g_input.rightClick, &g_input.clickX, &g_input.clickY, &g_input.wheel, &g_input.enter,
        &g_input.back, &g_input.left, &g_input.up, &g_input.right, &g_input.down, &g_input.hotS, &g_input.hotL,
        &g_input.hotP, &g_input.hotB, &g_input.hotE, &g_input.hotQ, &g_input.skipMode, &g_input.leftPresses,
        &g_input.leftSeen, &g_input.rightPresses, &g_input.rightSeen})
    latch->store(0);
}

class MainWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetRegistryFile(dir_ / "registry.json");
    platform::UseSimulatedClock();  // the layout's settling pause passes at once
    platform::RegisterMainThread();
    qv::MarkMainThread();
    g_queue.clear();
    g_boxTitles.clear();
    g_answers.clear();
    g_screenW = 1024;
    g_screenH = 768;
    backend_.desktopSize = TestDesktop;
    platform::SetBackend(&backend_);
    ResetLatches();
    qv::g_displayState = qv::kDisplayWindowed;
    qv::g_viewerPresses = 0;
    qv::g_endReason = nullptr;
    qv::g_mainLoopRunning = 1;
    platform::RestoreDisplayMode();
    Pump();  // drops what a previous test left queued
    platform::OpenTrace((dir_ / TraceName()).c_str());
    qv::MainWindowProc(qv::kMainWindow, kMsgCreate, 0, 0);
  }

  void TearDown() override {
    platform::CloseTrace();
    platform::SetWindowTimer(0);
    platform::SetBackend(nullptr);
    platform::UnregisterThisThread();
    platform::ResetClockForTests();
  }

  // Delivers the messages as the main loop does: one at a time through the
  // window's queue, with the key-state table sampled between them.
  void Feed(const std::vector<WindowMessage>& messages) {
    for (const WindowMessage& m : messages) g_queue.push_back(m);
    Pump();
  }

  void Pump() {
    WindowMessage m;
    while (platform::PeekWindowMessage(&m)) {
      if (m.message == kMsgQuit) {
        quitPosted_ = true;
        continue;
      }
      if (m.message != kMsgTimer) qv::MainWindowProc(qv::kMainWindow, m.message, m.wparam, m.lparam);
      platform::GetKeyboardState(qv::g_keyState);
    }
  }

  // The events of one kind written since the last call.
  std::vector<qvtest::json> Trace(const std::string& ev) {
    platform::CloseTrace();
    std::vector<qvtest::json> events;
    std::string text = qvtest::ReadFile(dir_ / TraceName());
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      qvtest::json e = qvtest::json::parse(text.substr(start, end - start));
      if (e.value("ev", "") == ev) events.push_back(e);
      start = end == std::string::npos ? text.size() : end + 1;
    }
    ++traceFiles_;
    platform::OpenTrace((dir_ / TraceName()).c_str());
    return events;
  }
  std::string TraceName() const { return "trace" + std::to_string(traceFiles_) + ".jsonl"; }
  int traceFiles_ = 0;

  qvtest::TempDir dir_;
  Backend backend_{"test", PollTestInput, AnswerBox, nullptr, nullptr, 1024, 768, 32};
  bool quitPosted_ = false;
};

struct Latches {
  int leftClick = 0, rightClick = 0, clickX = 0, clickY = 0, wheel = 0, enter = 0, back = 0;
  int left = 0, up = 0, right = 0, down = 0, skip = 0;
  int hotS = 0, hotL = 0, hotP = 0, hotB = 0, hotE = 0, hotQ = 0;
};

Latches Snapshot() {
  Latches l;
  l.leftClick = g_input.leftClick;
  l.rightClick = g_input.rightClick;
  l.clickX = g_input.clickX;
  l.clickY = g_input.clickY;
  l.wheel = g_input.wheel;
  l.enter = g_input.enter;
  l.back = g_input.back;
  l.left = g_input.left;
  l.up = g_input.up;
  l.right = g_input.right;
  l.down = g_input.down;
  l.skip = g_input.skipMode;
  l.hotS = g_input.hotS;
  l.hotL = g_input.hotL;
  l.hotP = g_input.hotP;
  l.hotB = g_input.hotB;
  l.hotE = g_input.hotE;
  l.hotQ = g_input.hotQ;
  return l;
}

std::string Describe(const Latches& l) {
  char text[400];
  std::snprintf(text, sizeof text,
                "left=%d right=%d at=(%d,%d) wheel=%d enter=%d back=%d arrows=%d%d%d%d skip=%d hot SLPBEQ=%d%d%d%d%d%d",
                l.leftClick, l.rightClick, l.clickX, l.clickY, l.wheel, l.enter, l.back, l.left, l.up, l.right, l.down,
                l.skip, l.hotS, l.hotL, l.hotP, l.hotB, l.hotE, l.hotQ);
  return text;
}

struct LatchCase {
  const char* name;
  bool skipBefore;
  std::vector<WindowMessage> messages;
  Latches expected;
};

Latches With(void (*set)(Latches&)) {
  Latches l;
  set(l);
  return l;
}

TEST_F(MainWindow, MessageSequencesSetTheLatches) {
  const LatchCase cases[] = {
      {"left button down latches a click at the message's position", true,
       {Move(5, 5), Msg(kMsgLButtonDown, 0, 120, 340)},
       With([](Latches& l) { l.leftClick = 1; l.clickX = 120; l.clickY = 340; })},
      {"a click no check has seen outlives its button's release", false,
       {Msg(kMsgLButtonDown, 0, 120, 340), Msg(kMsgLButtonUp, 0, 121, 341)},
       With([](Latches& l) { l.leftClick = 1; l.clickX = 120; l.clickY = 340; })},
      {"a middle click counts as a left click", true, {Msg(kMsgMButtonDown, 0, 50, 60)},
       With([](Latches& l) { l.leftClick = 1; l.clickX = 50; l.clickY = 60; })},
      {"right button down and up", true, {Msg(kMsgRButtonDown, 0, 7, 8)}, With([](Latches& l) { l.rightClick = 1; })},
      {"right button released before any check", false, {Msg(kMsgRButtonDown, 0, 7, 8), Msg(kMsgRButtonUp, 0, 7, 8)},
       With([](Latches& l) { l.rightClick = 1; })},
      {"Enter is a click at the pointer and the Enter latch", true, {Move(300, 400), KeyDown(kVkReturn)},
       With([](Latches& l) { l.leftClick = 1; l.enter = 1; l.clickX = 300; l.clickY = 400; })},
      {"releasing Enter clears its latch; its click waits for a check", false,
       {Move(300, 400), KeyDown(kVkReturn), KeyUp(kVkReturn)},
       With([](Latches& l) { l.leftClick = 1; l.clickX = 300; l.clickY = 400; })},
      {"wheel forward is 1", false, {Wheel(120)}, With([](Latches& l) { l.wheel = 1; })},
      {"wheel back is 2", false, {Wheel(-120)}, With([](Latches& l) { l.wheel = 2; })},
      {"a zero wheel delta counts as back", false, {Wheel(0)}, With([](Latches& l) { l.wheel = 2; })},
      {"the wheel leaves skip mode alone", true, {Wheel(120)}, With([](Latches& l) { l.wheel = 1; l.skip = 1; })},
      {"Backspace down", false, {KeyDown(kVkBack)}, With([](Latches& l) { l.back = 1; })},
      {"Backspace up", false, {KeyDown(kVkBack), KeyUp(kVkBack)}, Latches{}},
      {"arrow keys latch while down", false,
       {KeyDown(kVkLeft), KeyDown(kVkUp), KeyDown(kVkRight), KeyDown(kVkDown), KeyUp(kVkUp)},
       With([](Latches& l) { l.left = 1; l.right = 1; l.down = 1; })},
      {"hotkeys latch and their key up does not clear them", false,
       {KeyDown('S'), KeyDown('L'), KeyDown('P'), KeyDown('B'), KeyDown('E'), KeyDown('Q'), KeyUp('S'), KeyUp('Q')},
       With([](Latches& l) { l.hotS = l.hotL = l.hotP = l.hotB = l.hotE = l.hotQ = 1; })},
      {"any key turns skip mode off", true, {KeyDown('A')}, Latches{}},
      {"a key up does not", true, {KeyUp('A')}, With([](Latches& l) { l.skip = 1; })},
      {"a right click turns skip mode off", true, {Msg(kMsgRButtonDown, 0, 1, 1)},
       With([](Latches& l) { l.rightClick = 1; })},
      {"WM_COMMAND takes wparam as the key", true, {Msg(kMsgCommand, kVkBack)},
       With([](Latches& l) { l.back = 1; })},
      {"mouse moves latch nothing", true, {Move(10, 10), Move(20, 20)}, With([](Latches& l) { l.skip = 1; })},
  };
  for (const LatchCase& c : cases) {
    ResetLatches();
    g_input.skipMode = c.skipBefore ? 1 : 0;
    Feed(c.messages);
    EXPECT_EQ(Describe(Snapshot()), Describe(c.expected)) << c.name;
    Feed({KeyUp(kVkReturn), KeyUp(kVkLeft), KeyUp(kVkRight), KeyUp(kVkDown), KeyUp(kVkBack)});
  }
}

// A press is seen by the next check that looks at its latch, even when its
// button went up before; once seen, its release clears it as it always did.
TEST_F(MainWindow, AQuickClickWaitsForTheNextCheck) {
  struct Case {
    const char* name;
    std::vector<WindowMessage> press;    // fed before the checks
    void (*checks)();                    // what the interpreter does meanwhile
    std::vector<WindowMessage> after;    // fed after the checks
    int taken;                           // what TakeLeftClick (or TakeRightClick) then says
    bool right;
  };
  const WindowMessage down = Msg(kMsgLButtonDown, 0, 50, 50), up = Msg(kMsgLButtonUp, 0, 50, 50);
  const Case cases[] = {
      {"a tap whose button went up before the check", {down, up}, [] {}, {}, 1, false},
      {"the poll finding the button up keeps it too", {down, up}, [] { qv::ReleaseLeftClick(); }, {}, 1, false},
      {"a quick Enter", {KeyDown(kVkReturn), KeyUp(kVkReturn)}, [] {}, {}, 1, false},
      {"a quick right click", {Msg(kMsgRButtonDown, 0, 5, 5), Msg(kMsgRButtonUp, 0, 5, 5)}, [] {}, {}, 1, true},
      {"seen outside a choice while held, then released", {down},
       [] { EXPECT_EQ(qv::TakeClickIn(0, 0, 10, 10), 0); }, {up}, 0, false},
      {"a tap seen outside one choice is taken by the next choice of the pass", {down, up},
       [] {
         EXPECT_EQ(qv::TakeClickIn(0, 0, 10, 10), 0);
         EXPECT_EQ(qv::TakeClickIn(40, 40, 60, 60), 1) << "every choice of the pass still sees it";
       },
       {}, 0, false},
      {"seen outside, then the poll", {down, up},
       [] {
         EXPECT_EQ(qv::TakeClickIn(0, 0, 10, 10), 0);
         qv::ReleaseLeftClick();
       },
       {}, 0, false},
      {"cleared by the wait's first pass", {down, up}, [] { qv::SetClickState(0, 0, 0); }, {down, up}, 1, false},
      {"cleared by the wait, released afterwards", {down}, [] { qv::SetClickState(0, 0, 0); }, {up}, 0, false},
      {"taken while held, released afterwards", {down}, [] { EXPECT_EQ(qv::TakeLeftClick(), 1); }, {up}, 0, false},
  };
  for (const Case& c : cases) {
    ResetLatches();
    Feed(c.press);
    c.checks();
    Feed(c.after);
    EXPECT_EQ(c.right ? qv::TakeRightClick() : qv::TakeLeftClick(), c.taken) << c.name;
    EXPECT_EQ(c.right ? qv::TakeRightClick() : qv::TakeLeftClick(), 0) << c.name << ": taken once";
    Feed({up, Msg(kMsgRButtonUp, 0, 5, 5), KeyUp(kVkReturn)});
  }
}

TEST_F(MainWindow, AccessorsTakeAndReadTheLatches) {
  Feed({Msg(kMsgLButtonDown, 0, 100, 100)});
  EXPECT_EQ(qv::TakeClickIn(100, 0, 200, 200), 0) << "the edges are outside";
  EXPECT_EQ(qv::TakeClickIn(0, 0, 100, 200), 0);
  EXPECT_EQ(g_input.leftClick, 1) << "a click outside stays latched";
  EXPECT_EQ(qv::TakeClickIn(99, 99, 101, 101), 1);
  EXPECT_EQ(qv::TakeLeftClick(), 0) << "taken";
  Feed({Msg(kMsgLButtonUp, 0, 100, 100), Msg(kMsgLButtonDown, 0, 3, 4)});
  EXPECT_EQ(qv::TakeLeftClick(), 1);
  EXPECT_EQ(qv::TakeLeftClick(), 0);

  Feed({Msg(kMsgRButtonDown, 0, 3, 4)});
  EXPECT_EQ(qv::TakeRightClick(), 1);
  EXPECT_EQ(qv::TakeRightClick(), 0);

  Feed({Wheel(-120)});
  EXPECT_EQ(qv::GetWheel(0), 2);
  EXPECT_EQ(qv::GetWheel(1), 2);
  EXPECT_EQ(qv::GetWheel(0), 0);

  Feed({KeyDown(kVkReturn), KeyDown(kVkBack), KeyDown(kVkUp), KeyDown('S')});
  EXPECT_EQ(qv::IsKeyDown(kVkReturn), 1);
  EXPECT_EQ(qv::IsKeyDown(kVkBack), 1);
  EXPECT_EQ(qv::IsKeyDown(kVkUp), 1) << "other keys come from the sampled key-state table";
  EXPECT_EQ(qv::TakeKey(kVkReturn), 1);
  EXPECT_EQ(qv::IsKeyDown(kVkReturn), 0) << "the Enter latch was taken";
  EXPECT_EQ(qv::TakeKey(kVkBack), 1);
  EXPECT_EQ(qv::TakeKey(kVkUp), 1);
  EXPECT_EQ(qv::TakeKey(kVkUp), 0);
  EXPECT_EQ(qv::TakeKey('S'), 0) << "hotkeys are not taken this way";
  EXPECT_EQ(g_input.hotS, 1);

  EXPECT_EQ(qv::IsKeyDown(kVkControl), 0);
  EXPECT_EQ(qv::IsCtrlDownNow(), 0);
  g_input.skipMode = 1;
  EXPECT_EQ(qv::IsKeyDown(kVkControl), 1) << "skip mode reads as the skip key held";
  EXPECT_EQ(qv::IsCtrlDownNow(), 0) << "but not for the effects, which look at the key itself";
  Feed({KeyDown(kVkControl)});
  EXPECT_EQ(qv::IsCtrlDownNow(), 1);
  EXPECT_EQ(qv::IsKeyDown(kVkControl), 1);
  Feed({KeyUp(kVkControl)});
  EXPECT_EQ(qv::IsCtrlDownNow(), 0);

  Feed({Move(50, 70)});
  int latched = g_input.leftClick;
  EXPECT_EQ(qv::IsCursorIn(qv::kMainWindow, 49, 69, 51, 71), 1);
  EXPECT_EQ(qv::IsCursorIn(qv::kMainWindow, 50, 69, 51, 71), 0);
  EXPECT_EQ(g_input.leftClick, latched) << "looking at the cursor takes nothing";

  qv::SetClickState(1, 7, 8);
  EXPECT_EQ(qv::TakeLeftClick(), 1);
  qv::SetClickState(0, 0, 0);
  EXPECT_EQ(qv::TakeLeftClick(), 0);
}

TEST_F(MainWindow, ThirdCtrlAltInsertOpensTheRegisterViewer) {
  auto press = [&](bool ctrl, bool alt) {
    std::vector<WindowMessage> m;
    if (ctrl) m.push_back(KeyDown(kVkControl));
    if (alt) m.push_back(KeyDown(kVkMenu));
    m.push_back(KeyDown(kVkInsert));
    m.push_back(KeyUp(kVkInsert));
    if (alt) m.push_back(KeyUp(kVkMenu));
    if (ctrl) m.push_back(KeyUp(kVkControl));
    Feed(m);
  };
  press(false, false);
  press(true, false);
  press(false, true);
  EXPECT_EQ(qv::g_viewerPresses, 0) << "Insert without both modifiers does not count";
  press(true, true);
  Feed({KeyDown('A'), KeyUp('A')});  // other keys do not reset the count
  press(true, true);
  EXPECT_EQ(qv::g_viewerPresses, 2);
  EXPECT_TRUE(Trace("dialog").empty());
  std::thread closer([] {  // the viewer is modal for this thread: Escape from another closes it
    for (int i = 0; i < 2000 && !platform::DialogIsOpen(); ++i) platform::Sleep(1);
    platform::DialogSendKey(platform::DialogKey::kEscape);
  });
  press(true, true);
  closer.join();
  EXPECT_EQ(qv::g_viewerPresses, 0);
  std::vector<qvtest::json> opened = Trace("dialog");
  ASSERT_EQ(opened.size(), 2u) << "opened, then closed";
  EXPECT_EQ(opened[0].value("id", 0), 112);
  EXPECT_TRUE(opened[0].contains("controls"));
  EXPECT_EQ(opened[1].value("answer", -1), 0);
}

// The quit confirmation is modal for this thread: another presses its buttons.
void PressWhenOpen(std::thread* presser, int id) {
  *presser = std::thread([id] {
    for (int i = 0; i < 2000 && !platform::DialogIsOpen(); ++i) platform::Sleep(1);
    platform::DialogPress(id);
  });
}

TEST_F(MainWindow, EscapeAsksBeforeQuitting) {
  std::thread presser;
  PressWhenOpen(&presser, kIdCancel);
  Feed({KeyDown(kVkEscape), KeyUp(kVkEscape)});
  presser.join();
  EXPECT_EQ(qv::g_displayState, qv::kDisplayWindowed) << "Cancel keeps the game running";
  EXPECT_EQ(qv::g_mainLoopRunning, 1);
  EXPECT_FALSE(quitPosted_);

  std::vector<qvtest::json> dialog = Trace("dialog");
  ASSERT_GE(dialog.size(), 2u) << "an event when it opens, one when it closes";
  EXPECT_EQ(dialog[0].value("id", 0), 101);
  ASSERT_TRUE(dialog[0].contains("controls"));
  EXPECT_EQ(dialog[0]["controls"].size(), 3u);
  EXPECT_EQ(dialog.back().value("id", 0), 101);
  EXPECT_EQ(dialog.back().value("answer", 0), 2);

  PressWhenOpen(&presser, kIdOk);
  Feed({Msg(kMsgClose)});  // the close box
  presser.join();
  EXPECT_EQ(qv::g_displayState, qv::kDisplayDestroying);
  EXPECT_EQ(qv::g_mainLoopRunning, 0);
  EXPECT_TRUE(quitPosted_);
  EXPECT_STREQ(qv::g_endReason, "close");
}

TEST(QuitConfirmation, TemplateHoldsTheTextAndBothButtons) {
  const platform::DialogResource& t = qv::QuitConfirmationTemplate();
  EXPECT_EQ(t.id, 101);
  EXPECT_STREQ(t.caption, "終了確認");
  EXPECT_TRUE(t.style & platform::kDlgCloseBox) << "its close box answers Cancel";
  struct Want {
    platform::ControlKind kind;
    int id;
    const char* text;
  };
  const Want want[] = {
      {platform::ControlKind::kStatic, -1, "終了します　よろしいですか？"},
      {platform::ControlKind::kButton, kIdOk, "OK"},
      {platform::ControlKind::kButton, kIdCancel, "ｷｬﾝｾﾙ"},
  };
  ASSERT_EQ(t.controlCount, static_cast<int>(std::size(want)));
  for (int i = 0; i < t.controlCount; ++i) {
    const platform::ControlTemplate& c = t.controls[i];
    EXPECT_EQ(c.kind, want[i].kind) << i;
    EXPECT_EQ(c.id, want[i].id) << i;
    EXPECT_STREQ(c.text, want[i].text) << i;
    EXPECT_TRUE(c.x >= 0 && c.y >= 0 && c.x + c.w <= t.w && c.y + c.h <= t.h) << "control " << i << " inside the dialog";
  }
  EXPECT_TRUE(t.controls[1].style & platform::kCtlDefault) << "Enter is OK";
  EXPECT_FALSE(t.controls[2].style & platform::kCtlDefault);
}

TEST_F(MainWindow, F4RoundTripsThroughTheDisplayStates) {
  ASSERT_EQ(qv::g_createScreenWidth, 1024);
  Feed({KeyDown(kVkF4), KeyUp(kVkF4)});
  EXPECT_EQ(qv::g_displayState, qv::kDisplayFullScreen);
  EXPECT_EQ(platform::ScreenWidth(), 800) << "the engine sees an 800-wide screen while full screen";
  EXPECT_EQ(platform::ScreenHeight(), 600);
  WindowPlacement p = platform::GetWindowPlacement();
  EXPECT_TRUE(p.popup);
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(p.y, 0);
  EXPECT_EQ(p.w, 800);
  EXPECT_EQ(p.h, 600);

  Feed({KeyDown(kVkF4), KeyUp(kVkF4)});
  EXPECT_EQ(qv::g_displayState, qv::kDisplayWindowed);
  EXPECT_EQ(platform::ScreenWidth(), 1024);
  p = platform::GetWindowPlacement();
  EXPECT_FALSE(p.popup);
  EXPECT_EQ(p.w, 806);
  EXPECT_EQ(p.h, 629) << "the frame of an NT desktop";
  EXPECT_EQ(p.x, (1024 - 806) / 2);
  EXPECT_EQ(p.y, (768 - 629) / 2);
}

TEST_F(MainWindow, DisplayChangesByWidth) {
  struct Case {
    int width;
    int32_t state;
    bool popup;
  };
  const Case cases[] = {
      {800, qv::kDisplayFullScreen, true},
      {1024, qv::kDisplayWindowed, false},
      {960, qv::kDisplayOtherWidth, true},
      {1280, qv::kDisplayOtherWidth, false},
  };
  for (const Case& c : cases) {
    g_screenW = c.width;
    g_screenH = c.width * 3 / 4;
    WindowMessage m = Msg(kMsgDisplayChange, 32);
    m.lparam = c.width | ((c.width * 3 / 4) << 16);
    Feed({m});
    EXPECT_EQ(qv::g_displayState, c.state) << c.width;
    EXPECT_EQ(platform::GetWindowPlacement().popup, c.popup) << c.width;
  }
}

TEST_F(MainWindow, DesktopOf800IsFullScreenFromTheStart) {
  g_screenW = 800;
  g_screenH = 600;
  qv::MainWindowProc(qv::kMainWindow, kMsgCreate, 0, 0);
  qv::SendMainWindowMessage(qv::kMsgLayOutFullScreen, 0, 0);
  EXPECT_EQ(qv::g_displayState, qv::kDisplayDesktop800);
  WindowPlacement p = platform::GetWindowPlacement();
  EXPECT_TRUE(p.popup);
  EXPECT_EQ(p.w, 800);
  EXPECT_EQ(p.x, 0);
  Feed({KeyDown(kVkF4), KeyUp(kVkF4)});
  EXPECT_EQ(qv::g_displayState, qv::kDisplayDesktop800) << "F4 does nothing here";
  EXPECT_FALSE(platform::IsDisplayChanged());
}

TEST_F(MainWindow, AfterDestroyNoTimerOrDisplayWork) {
  qv::SendMainWindowMessage(kMsgDestroy, 0, 0);
  EXPECT_EQ(qv::g_displayState, qv::kDisplayDestroying);
  EXPECT_STREQ(qv::g_endReason, "end");
  Feed({KeyDown(kVkF4), KeyUp(kVkF4)});
  EXPECT_FALSE(platform::IsDisplayChanged()) << "F4 asks for no mode change";
  WindowMessage change = Msg(kMsgDisplayChange, 32);
  change.lparam = 800 | (600 << 16);
  Feed({change});
  EXPECT_EQ(qv::g_displayState, qv::kDisplayDestroying);
  EXPECT_FALSE(platform::GetWindowPlacement().open);
  WindowMessage timer;
  platform::Sleep(100);
  EXPECT_FALSE(platform::PeekWindowMessage(&timer) && timer.message == kMsgTimer) << "the timer was stopped";
}


// The movie's cursor message: capture and hide for wparam 1, show and
// release otherwise; on an 800-wide screen the pointer first goes to the
// bottom-right corner.
std::vector<std::string> g_cursorCalls;

TEST_F(MainWindow, MovieCursorMessageHidesAndShowsThePointer) {
  backend_.showCursor = [](bool show) { g_cursorCalls.push_back(show ? "show" : "hide"); };
  backend_.captureMouse = [](bool on) { g_cursorCalls.push_back(on ? "capture" : "release"); };
  backend_.warpCursor = [](int x, int y) {
    g_cursorCalls.push_back("warp " + std::to_string(x) + "," + std::to_string(y));
  };
  struct Case {
    int screenW, screenH;
    std::vector<std::string> hide, show;
  };
  const Case cases[] = {
      {1024, 768, {"capture", "hide"}, {"show", "release"}},
      {800, 600, {"warp 799,599", "capture", "hide"}, {"warp 799,599", "show", "release"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screenW);
    g_screenW = c.screenW;
    g_screenH = c.screenH;
    qv::MainWindowProc(qv::kMainWindow, kMsgCreate, 0, 0);
    if (c.screenW == 800) qv::SendMainWindowMessage(qv::kMsgLayOutFullScreen, 0, 0);
    g_cursorCalls.clear();
    qv::SendMainWindowMessage(qv::kMsgMovieCursor, 1, 1);
    EXPECT_EQ(g_cursorCalls, c.hide);
    g_cursorCalls.clear();
    qv::SendMainWindowMessage(qv::kMsgMovieCursor, 0, 0);
    EXPECT_EQ(g_cursorCalls, c.show);
  }
}

}  // namespace
