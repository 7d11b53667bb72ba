// Dialogs of controls: dialog units, the focus and keyboard rules of a
// dialog (Tab order, radio groups, the default button, Escape), list boxes
// (selection, scrolling, the wheel), tab pages, the pointer, and a dialog
// run modally on another thread with its procedure.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/dialog_controls.h"
#include "platform/dialog_host.h"
#include "platform/dialogs.h"

namespace {

using namespace platform;

// 8 x 16 base units: one dialog unit is two pixels each way.
DialogFontUnits Fixed(const char*, int) { return DialogFontUnits{8, 16, 12}; }

enum : int { kA1 = 10, kA2, kA3, kB1 = 20, kB2, kList = 30, kOk = 1, kCancel = 2, kOff = 40 };

const ControlTemplate kControls[] = {
    {ControlKind::kGroupBox, -1, "A", 0, 0, 100, 30, 0},
    {ControlKind::kRadio, kA1, "a1", 4, 10, 30, 10, kCtlGroup},
    {ControlKind::kRadio, kA2, "a2", 36, 10, 30, 10, 0},
    {ControlKind::kRadio, kA3, "a3", 68, 10, 30, 10, 0},
    {ControlKind::kRadio, kB1, "b1", 4, 40, 30, 10, kCtlGroup},
    {ControlKind::kRadio, kB2, "b2", 36, 40, 30, 10, kCtlDisabled},
    {ControlKind::kListBox, kList, nullptr, 0, 60, 100, 52, kCtlBorder | kCtlVScroll},  // 104 px: 8 lines of 12
    {ControlKind::kButton, kOk, "OK", 0, 120, 40, 14, kCtlDefault},
    {ControlKind::kButton, kOff, "off", 44, 120, 40, 14, kCtlDisabled},
    {ControlKind::kButton, kCancel, "Cancel", 88, 120, 40, 14, 0},
};
const DialogResource kDialog{500, "test", "", 9, 200, 140, kDlgCloseBox, kControls, std::size(kControls)};

std::vector<DialogNotice> Notices(DialogModel& m) {
  std::vector<DialogNotice> out;
  DialogNotice n;
  while (m.TakeNotice(&n)) out.push_back(n);
  return out;
}

int FocusId(const DialogModel& m) { return m.focus() < 0 ? -1 : m.controls()[m.focus()].id; }

void Fill(DialogModel& m, int n) {
  for (int i = 0; i < n; ++i) m.ListAdd(kList, "line " + std::to_string(i));
}

void ClickAt(DialogModel& m, int x, int y) {
  m.OnMouseDown(x, y);
  m.OnMouseUp(x, y);
}

TEST(DialogModel, UnitsArePixelsOfTheBaseUnitsRoundedAsMulDiv) {
  struct Case { int units, base, divisor, pixels; } cases[] = {
      {250, 8, 4, 500}, {177, 16, 8, 354}, {9, 6, 4, 14}, {7, 6, 4, 11}, {3, 12, 8, 5}, {-3, 12, 8, -5}};
  for (const Case& c : cases) EXPECT_EQ(DialogUnitsToPixels(c.units, c.base, c.divisor), c.pixels) << c.units;
  DialogModel m(kDialog, Fixed);
  EXPECT_EQ(m.frame().w, 400 + 6);
  EXPECT_EQ(m.frame().h, 280 + 18 + 6);
  EXPECT_EQ(m.frame().x, (800 - 406) / 2) << "centred in the picture";
  const ControlState& list = m.controls()[m.Find(kList)];
  EXPECT_EQ(list.r.w, 200);
  EXPECT_EQ(list.r.h, 104);
  EXPECT_EQ(m.VisibleLines(list), 8);
}

TEST(DialogModel, TabVisitsEachGroupOnceAndSkipsWhatIsDisabled) {
  DialogModel m(kDialog, Fixed);
  std::vector<int> order{FocusId(m)};
  for (int i = 0; i < 5; ++i) {
    m.OnKey(DialogKey::kTab);
    order.push_back(FocusId(m));
  }
  EXPECT_EQ(order, (std::vector<int>{kA1, kB1, kList, kOk, kCancel, kA1}));
  m.OnKey(DialogKey::kBackTab);
  EXPECT_EQ(FocusId(m), kCancel);
  m.CheckRadio(kA3);
  m.OnKey(DialogKey::kTab);
  EXPECT_EQ(FocusId(m), kA3) << "a group is entered at its checked button";
  EXPECT_TRUE(Notices(m).empty()) << "moving the focus clicks nothing";
}

TEST(DialogModel, ArrowsInARadioGroupCheckAndClickTheNextEnabledButton) {
  struct Case { DialogKey key; int presses; int checked; } cases[] = {
      {DialogKey::kDown, 1, kA2}, {DialogKey::kRight, 2, kA3}, {DialogKey::kDown, 3, kA1},
      {DialogKey::kUp, 1, kA3}, {DialogKey::kLeft, 2, kA2}};
  for (const Case& c : cases) {
    DialogModel m(kDialog, Fixed);
    m.CheckRadio(kA1);
    for (int i = 0; i < c.presses; ++i) m.OnKey(c.key);
    for (int id : {kA1, kA2, kA3}) EXPECT_EQ(m.IsChecked(id), id == c.checked) << id;
    EXPECT_EQ(FocusId(m), c.checked);
    std::vector<DialogNotice> n = Notices(m);
    ASSERT_EQ(static_cast<int>(n.size()), c.presses);
    EXPECT_EQ(n.back().id, c.checked);
    EXPECT_EQ(n.back().code, kNotifyClicked);
  }
  DialogModel m(kDialog, Fixed);
  m.OnKey(DialogKey::kTab);  // group B: its second button is disabled
  m.OnKey(DialogKey::kDown);
  EXPECT_TRUE(m.IsChecked(kB1));
  EXPECT_FALSE(m.IsChecked(kB2));
}

TEST(DialogModel, EnterPressesTheFocusedButtonElseTheDefaultOneAndEscapeCancels) {
  struct Case { int tabs; DialogKey key; int clicked; } cases[] = {
      {0, DialogKey::kEnter, kOk},      // on a radio: the default button
      {2, DialogKey::kEnter, kOk},      // on the list
      {4, DialogKey::kEnter, kCancel},  // on Cancel itself
      {4, DialogKey::kSpace, kCancel},
      {3, DialogKey::kEscape, kIdCancelCommand},
      {0, DialogKey::kSpace, kA1},  // Space checks the focused radio
  };
  for (const Case& c : cases) {
    DialogModel m(kDialog, Fixed);
    for (int i = 0; i < c.tabs; ++i) m.OnKey(DialogKey::kTab);
    m.OnKey(c.key);
    std::vector<DialogNotice> n = Notices(m);
    ASSERT_EQ(n.size(), 1u) << c.tabs;
    EXPECT_EQ(n[0].id, c.clicked);
  }
}

TEST(DialogModel, ListKeysMoveTheSelectionAndKeepItInView) {
  DialogModel m(kDialog, Fixed);
  Fill(m, 20);
  const ControlState& list = m.controls()[m.Find(kList)];
  m.OnKey(DialogKey::kTab);
  m.OnKey(DialogKey::kTab);
  ASSERT_EQ(FocusId(m), kList);
  struct Step { DialogKey key; int selected, top; } steps[] = {
      {DialogKey::kDown, 0, 0}, {DialogKey::kDown, 1, 0}, {DialogKey::kUp, 0, 0}, {DialogKey::kUp, 0, 0},
      {DialogKey::kPageDown, 7, 0}, {DialogKey::kDown, 8, 1}, {DialogKey::kEnd, 19, 12},
      {DialogKey::kDown, 19, 12}, {DialogKey::kPageUp, 12, 12}, {DialogKey::kHome, 0, 0}};
  int changes = 0;
  for (const Step& s : steps) {
    int before = list.selected;
    m.OnKey(s.key);
    EXPECT_EQ(list.selected, s.selected);
    EXPECT_EQ(list.top, s.top);
    changes += before != list.selected;
  }
  std::vector<DialogNotice> n = Notices(m);
  EXPECT_EQ(static_cast<int>(n.size()), changes) << "a key that moves nothing tells nothing";
  for (const DialogNotice& x : n) EXPECT_EQ(x.code, kNotifySelChange);
}

// A list shown as a tree leaves Left and Right to its procedure, which folds
// its branches and puts the view back where it was after building it again.
TEST(DialogModel, ATreeListTellsLeftAndRightAndItsProcedureScrollsIt) {
  const ControlTemplate controls[] = {
      {ControlKind::kListBox, kList, nullptr, 0, 0, 100, 52, kCtlBorder | kCtlVScroll | kCtlTreeKeys},
      {ControlKind::kListBox, kList + 1, nullptr, 0, 60, 100, 52, kCtlBorder | kCtlVScroll},
  };
  const DialogResource tree{501, "tree", "", 9, 200, 140, 0, controls, std::size(controls)};
  DialogModel m(tree, Fixed);
  for (int id : {int(kList), kList + 1})
    for (int i = 0; i < 20; ++i) m.ListAdd(id, "line " + std::to_string(i));
  m.Select(kList, 3);
  Notices(m);
  m.OnKey(DialogKey::kRight);
  m.OnKey(DialogKey::kLeft);
  std::vector<DialogNotice> n = Notices(m);
  ASSERT_EQ(n.size(), 2u);
  EXPECT_EQ(n[0].code, kNotifyRight);
  EXPECT_EQ(n[1].code, kNotifyLeft);
  EXPECT_EQ(m.ListSelection(kList), 3) << "the keys leave the selection to the procedure";
  m.Select(kList + 1, 3);
  m.OnKey(DialogKey::kRight);
  EXPECT_EQ(m.ListSelection(kList + 1), 4) << "in a plain list Right moves down";

  EXPECT_EQ(m.ListVisibleLines(kList), 8);
  struct Case { int asked, top; } cases[] = {{5, 5}, {12, 12}, {100, 12}, {-3, 0}};
  for (const Case& c : cases) {
    m.ListSetTop(kList, c.asked);
    EXPECT_EQ(m.ListTop(kList), c.top) << c.asked << ": kept between 0 and the last full page";
  }
  EXPECT_EQ(m.ListSelection(kList), 3) << "scrolling selects nothing";
}

TEST(DialogModel, TheWheelAndTheScrollBarScrollWithoutSelecting) {
  DialogModel m(kDialog, Fixed);
  Fill(m, 20);
  const ControlState& list = m.controls()[m.Find(kList)];
  Rect text = m.ListTextArea(list), bar = m.ScrollBar(list);
  ASSERT_GT(bar.w, 0);
  m.OnWheel(text.x + 5, text.y + 5, -1);
  EXPECT_EQ(list.top, DialogModel::kListWheelLines);
  m.OnWheel(text.x + 5, text.y + 5, -10);
  EXPECT_EQ(list.top, 12) << "no further than the last page";
  ClickAt(m, bar.x + 3, bar.y + 3);  // the up arrow
  EXPECT_EQ(list.top, 11);
  ClickAt(m, bar.x + 3, bar.y + DialogModel::kScrollBarWidth + 1);  // the track above the thumb
  EXPECT_EQ(list.top, 3);
  EXPECT_EQ(list.selected, -1);
  EXPECT_TRUE(Notices(m).empty());
  ClickAt(m, text.x + 5, text.y + 2 * list.lineHeight + 1);
  EXPECT_EQ(list.selected, 5) << "a click selects the line under it";
  EXPECT_EQ(FocusId(m), kList);
  ASSERT_EQ(Notices(m).size(), 1u);
}

TEST(DialogModel, AButtonClicksWhenPressedAndReleasedOnIt) {
  DialogModel m(kDialog, Fixed);
  Rect ok = m.controls()[m.Find(kOk)].r, off = m.controls()[m.Find(kOff)].r;
  m.OnMouseDown(ok.x + 2, ok.y + 2);
  m.OnMouseMove(ok.x - 10, ok.y - 10);
  EXPECT_FALSE(m.pressedInside());
  m.OnMouseUp(ok.x - 10, ok.y - 10);
  EXPECT_TRUE(Notices(m).empty()) << "released elsewhere";
  ClickAt(m, off.x + 2, off.y + 2);
  EXPECT_TRUE(Notices(m).empty()) << "a disabled button";
  ClickAt(m, ok.x + 2, ok.y + 2);
  std::vector<DialogNotice> n = Notices(m);
  ASSERT_EQ(n.size(), 1u);
  EXPECT_EQ(n[0].id, kOk);
  ClickAt(m, m.closeBox().x + 2, m.closeBox().y + 2);
  n = Notices(m);
  ASSERT_EQ(n.size(), 1u);
  EXPECT_EQ(n[0].id, kIdCancelCommand) << "the close box cancels";
}

TEST(DialogModel, RunnerCommandsPressSelectAndRefuseWhatIsNotThere) {
  DialogModel m(kDialog, Fixed);
  Fill(m, 3);
  EXPECT_TRUE(m.Select(kA1, 2));
  EXPECT_TRUE(m.IsChecked(kA3));
  EXPECT_TRUE(m.Select(kA2, 0)) << "any button of the group names it";
  EXPECT_TRUE(m.IsChecked(kA1));
  EXPECT_FALSE(m.Select(kB1, 1)) << "disabled";
  EXPECT_FALSE(m.Select(kA1, 3));
  EXPECT_TRUE(m.Select(kList, 2));
  EXPECT_EQ(m.ListSelection(kList), 2);
  EXPECT_FALSE(m.Select(kList, 3));
  EXPECT_FALSE(m.Press(kOff));
  EXPECT_FALSE(m.Press(999));
  EXPECT_TRUE(m.Press(kCancel));
  EXPECT_FALSE(m.SelectPage(0)) << "no tab control";
}

const ControlTemplate kPage1[] = {{ControlKind::kRadio, 100, "p1", 0, 0, 40, 10, kCtlGroup},
                                  {ControlKind::kRadio, 101, "p1b", 0, 12, 40, 10, 0}};
const ControlTemplate kPage2[] = {{ControlKind::kButton, 200, "p2", 0, 0, 40, 14, 0}};
const DialogResource kPageA{601, "", "", 9, 100, 60, 0, kPage1, 2};
const DialogResource kPageB{602, "", "", 9, 100, 60, 0, kPage2, 1};
const TabPageTemplate kPages[] = {{"One", &kPageA}, {"Two", &kPageB}};
const ControlTemplate kFrame[] = {{ControlKind::kTab, 5, nullptr, 0, 0, 120, 80, 0},
                                  {ControlKind::kButton, kOk, "OK", 0, 84, 40, 12, 0}};
const DialogResource kTabbed{600, "tabs", "", 9, 120, 100, 0, kFrame, 2, 0, 0, -1, -1, kPages, 2};

TEST(DialogModel, ATabControlShowsOnePageAtATime) {
  DialogModel m(kTabbed, Fixed);
  EXPECT_EQ(m.page(), 0);
  EXPECT_EQ(m.shownId(), 601);
  const ControlState& tab = m.controls()[m.Find(5)];
  Rect area = m.TabDisplay(tab);
  EXPECT_EQ(m.controls()[m.Find(100)].r.x, area.x) << "page controls sit in the display area";
  EXPECT_FALSE(m.Press(200)) << "on the page not shown";
  EXPECT_TRUE(m.Press(100));
  Notices(m);
  while (FocusId(m) != 5) m.OnKey(DialogKey::kTab);
  m.OnKey(DialogKey::kRight);
  EXPECT_EQ(m.page(), 1);
  EXPECT_EQ(m.shownId(), 602);
  std::vector<DialogNotice> n = Notices(m);
  ASSERT_EQ(n.size(), 1u);
  EXPECT_EQ(n[0].code, kNotifyPageChange);
  EXPECT_TRUE(m.Press(200));
  EXPECT_FALSE(m.Visible(m.Find(100)));
  Rect first = m.TabHeader(tab, 0);
  ClickAt(m, first.x + 3, first.y + 3);
  EXPECT_EQ(m.page(), 0) << "a click on a tab shows its page";
  EXPECT_TRUE(m.SelectPage(1));
  EXPECT_FALSE(m.SelectPage(2));
}

// The procedure runs on the thread that opened the dialog; the main thread
// gives it its input.
struct Counts {
  std::atomic<int> inits{0}, commands{0}, timers{0};
  std::atomic<bool> sawSecondLine{false};
};

bool Procedure(Dialog* d, DialogMessage message, int id, int code, void* param) {
  Counts* counts = static_cast<Counts*>(param);
  switch (message) {
    case DialogMessage::kInit:
      ++counts->inits;
      DialogListAdd(d, kList, "first");
      DialogListAdd(d, kList, "second");
      DialogSetTimer(d, 20);
      return true;
    case DialogMessage::kTimer: ++counts->timers; return true;
    case DialogMessage::kCommand:
      ++counts->commands;
      if (id == kList && code == kNotifySelChange)
        counts->sawSecondLine = DialogListText(d, kList, DialogListSelection(d, kList)) == "second";
      if (id == kOk) EndDialog(d, 77);
      return true;
  }
  return false;
}

TEST(DialogHost, ADialogRunsItsProcedureOnTheOpeningThread) {
  Counts counts;
  std::atomic<int> result{0};
  std::thread opener([&] { result = DialogRun(kDialog, Procedure, &counts); });
  for (int i = 0; i < 500 && !DialogIsOpen(); ++i) Sleep(2);
  ASSERT_TRUE(DialogIsOpen());
  EXPECT_TRUE(DialogSelect(kList, 1));
  Sleep(80);
  EXPECT_TRUE(counts.sawSecondLine);
  EXPECT_TRUE(DialogPress(kOk));
  opener.join();
  EXPECT_EQ(result, 77);
  EXPECT_FALSE(DialogIsOpen());
  EXPECT_EQ(counts.inits, 1);
  EXPECT_GE(counts.timers, 2);
  EXPECT_EQ(counts.commands, 2);
}

TEST(DialogHost, WithoutAProcedureAButtonOrEscapeEndsTheDialog) {
  for (bool escape : {false, true}) {
    std::atomic<int> result{0};
    std::thread opener([&] { result = DialogRun(kDialog, nullptr, nullptr); });
    for (int i = 0; i < 500 && !DialogIsOpen(); ++i) Sleep(2);
    ASSERT_TRUE(DialogIsOpen());
    EXPECT_TRUE(DialogSelect(kA1, 1)) << "a radio button does not end it";
    if (escape)
      DialogSendKey(DialogKey::kEscape);
    else
      DialogPress(kCancel);
    opener.join();
    EXPECT_EQ(result, kIdCancelCommand);
  }
}

}  // namespace

namespace {

// A trackbar 0..100 between two buttons: 2 pixels a dialog unit, so the
// control is 200 x 30 pixels and its channel runs from x 8 to x 200.
enum : int { kSlider = 60, kBefore = 61, kAfter = 62 };
const ControlTemplate kSliderControls[] = {
    {ControlKind::kButton, kBefore, "b", 0, 0, 20, 12, 0},
    {ControlKind::kTrackbar, kSlider, nullptr, 0, 20, 100, 15, 0},
    {ControlKind::kButton, kAfter, "a", 0, 40, 20, 12, 0},
};
const DialogResource kSliderDialog{501, "slider", "", 9, 120, 60, 0, kSliderControls, std::size(kSliderControls)};

struct SliderFixture {
  DialogModel m{kSliderDialog, Fixed};
  SliderFixture(int pos) {
    m.TrackbarSetPos(kSlider, pos);
    while (FocusId(m) != kSlider) m.OnKey(DialogKey::kTab);
    Notices(m);
  }
  const ControlState& c() { return m.controls()[m.Find(kSlider)]; }
  int ThumbCentre() { return m.TrackThumb(c()).x + DialogModel::kTrackThumbWidth / 2; }
  int XOf(int pos) {
    Rect ch = m.TrackChannel(c());
    return ch.x + pos * (ch.w - 1) / 100;
  }
};

TEST(Trackbar, KeysMoveItByLinesPagesAndToItsEnds) {
  struct Case {
    int from;
    DialogKey key;
    int to;
  };
  const Case kCases[] = {
      {50, DialogKey::kRight, 51},    {50, DialogKey::kDown, 51},     {50, DialogKey::kLeft, 49},
      {50, DialogKey::kUp, 49},       {50, DialogKey::kPageDown, 60}, {50, DialogKey::kPageUp, 40},
      {50, DialogKey::kHome, 0},      {50, DialogKey::kEnd, 100},     {95, DialogKey::kPageDown, 100},
      {3, DialogKey::kPageUp, 0},     {0, DialogKey::kLeft, 0},       {100, DialogKey::kRight, 100},
  };
  for (const Case& k : kCases) {
    SliderFixture f(k.from);
    f.m.OnKey(k.key);
    EXPECT_EQ(f.m.TrackbarPos(kSlider), k.to) << "from " << k.from << " key " << static_cast<int>(k.key);
    std::vector<DialogNotice> n = Notices(f.m);
    if (k.to == k.from) {
      EXPECT_TRUE(n.empty()) << "a key that moves nothing tells nothing";
    } else {
      ASSERT_EQ(n.size(), 1u);
      EXPECT_EQ(n[0].id, kSlider);
      EXPECT_EQ(n[0].code, kNotifyPosChange);
    }
  }
}

TEST(Trackbar, DragsAndClicksBesideTheThumb) {
  struct Step {
    enum { kDown, kMove, kUp } what;
    int x;  // relative to the thumb's centre when it went down (kDown), else a position's x
    int pos;
  };
  struct Case {
    const char* name;
    int from;
    std::vector<Step> steps;
    int to;
    int notices;
  };
  SliderFixture probe(0);
  const int y = probe.c().r.y + 6;
  const std::vector<Case> kCases = {
      {"drag right and let go", 20, {{Step::kDown, 0, 0}, {Step::kMove, 0, 40}, {Step::kMove, 0, 70}, {Step::kUp, 0, 70}}, 70, 2},
      {"drag past the end", 20, {{Step::kDown, 0, 0}, {Step::kMove, 0, 100}, {Step::kUp, 0, 100}}, 100, 1},
      {"grabbed off its centre, the offset is kept", 50, {{Step::kDown, 3, 0}, {Step::kUp, 3, 80}}, 80, 1},
      {"a click to the right is a page", 50, {{Step::kDown, 40, 0}, {Step::kUp, 40, 0}}, 60, 1},
      {"a click to the left is a page", 50, {{Step::kDown, -40, 0}, {Step::kUp, -40, 0}}, 40, 1},
  };
  for (const Case& k : kCases) {
    SliderFixture f(k.from);
    int grab = 0;
    for (const Step& s : k.steps) {
      if (s.what == Step::kDown) {
        grab = s.x;
        f.m.OnMouseDown(f.ThumbCentre() + s.x, y);
      } else if (s.pos > 0 || s.what == Step::kMove) {
        int x = f.XOf(s.pos) + grab;
        s.what == Step::kMove ? f.m.OnMouseMove(x, y) : f.m.OnMouseUp(x, y);
      } else {
        f.m.OnMouseUp(f.ThumbCentre() + s.x, y);
      }
    }
    EXPECT_EQ(f.m.TrackbarPos(kSlider), k.to) << k.name;
    EXPECT_EQ(Notices(f.m).size(), static_cast<size_t>(k.notices)) << k.name;
    EXPECT_EQ(f.m.dragging(), -1) << k.name;
  }
  // released, the thumb no longer follows the pointer
  SliderFixture f(20);
  f.m.OnMouseDown(f.ThumbCentre(), y);
  f.m.OnMouseUp(f.XOf(30), y);
  f.m.OnMouseMove(f.XOf(90), y);
  EXPECT_EQ(f.m.TrackbarPos(kSlider), 30);
}

TEST(Trackbar, TakesTheFocusAndTheRunnersSlide) {
  DialogModel m(kSliderDialog, Fixed);
  EXPECT_EQ(FocusId(m), kBefore);
  m.OnKey(DialogKey::kTab);
  EXPECT_EQ(FocusId(m), kSlider);
  m.OnKey(DialogKey::kTab);
  EXPECT_EQ(FocusId(m), kAfter);
  EXPECT_TRUE(m.Slide(kSlider, 150));  // clamped
  EXPECT_EQ(m.TrackbarPos(kSlider), 100);
  EXPECT_EQ(FocusId(m), kSlider);
  EXPECT_FALSE(m.Slide(kBefore, 3));  // not a trackbar
  m.TrackbarSetRange(kSlider, 10, 20);
  EXPECT_EQ(m.TrackbarPos(kSlider), 20);
  m.TrackbarSetPos(kSlider, 5);
  EXPECT_EQ(m.TrackbarPos(kSlider), 10);
  std::vector<DialogNotice> n = Notices(m);
  ASSERT_EQ(n.size(), 1u) << "only the slide tells the procedure";
  m.Enable(kSlider, false);
  EXPECT_FALSE(m.Slide(kSlider, 15));
  EXPECT_EQ(m.TrackbarPos(kSlider), 10);
}

}  // namespace
