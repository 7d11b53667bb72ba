// Boxes and dialogs as the window shows them: keys and the pointer closing
// them, their layout, their drawing with the dialog font, and the answers
// a backend without boxes of its own gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/errorbox.h"
#include "platform/backend.h"
#include "platform/dialog_box.h"
#include "platform/dialog_paint.h"
#include "platform/dialog_render.h"
#include "platform/dialogs.h"
#include "platform/window.h"
#include "tests/support/support.h"

namespace {

using namespace platform;

// Fixed-width measures make the layout rules visible without a font.
TextMeasure FixedMeasure() {
  TextMeasure m;
  m.width = [](const std::string& s) {
    int w = 0;
    for (unsigned char c : s)
      if ((c & 0xC0) != 0x80) w += c < 0x80 ? 6 : 12;
    return w;
  };
  return m;
}

DialogSpec OkCancel(uint32_t extra = 0) { return MessageBoxSpec("よろしいですか？", "確認", kMbOkCancel | extra); }

struct Step {
  enum { kKey, kDown, kUp, kMove, kClose } what;
  DialogKey key = DialogKey::kEnter;
  int button = 0;  // index, or DialogBox::kCloseBox; -1: outside every control
};

Step Key(DialogKey k) { return Step{Step::kKey, k}; }
Step Down(int b) { return Step{Step::kDown, DialogKey::kEnter, b}; }
Step Up(int b) { return Step{Step::kUp, DialogKey::kEnter, b}; }

void Apply(DialogBox& box, const Step& s) {
  Rect r = s.button == DialogBox::kCloseBox ? box.closeBox()
           : s.button < 0                   ? Rect{box.frame().x + 2, box.frame().y + box.frame().h - 3, 1, 1}
                                            : box.buttons()[s.button];
  int x = r.x + r.w / 2, y = r.y + r.h / 2;
  switch (s.what) {
    case Step::kKey: box.OnKey(s.key); break;
    case Step::kDown: box.OnMouseDown(x, y); break;
    case Step::kUp: box.OnMouseUp(x, y); break;
    case Step::kMove: box.OnMouseMove(x, y); break;
    case Step::kClose: box.Close(); break;
  }
}

TEST(DialogBox, KeysAndThePointerGiveTheAnswer) {
  struct Case {
    const char* name;
    DialogSpec desc;
    std::vector<Step> steps;
    int answer;
  };
  const Case cases[] = {
      {"Enter takes the first button", OkCancel(), {Key(DialogKey::kEnter)}, kIdOk},
      {"Escape is Cancel", OkCancel(), {Key(DialogKey::kEscape)}, kIdCancel},
      {"Tab then Enter", OkCancel(), {Key(DialogKey::kTab), Key(DialogKey::kEnter)}, kIdCancel},
      {"Tab wraps round", OkCancel(), {Key(DialogKey::kTab), Key(DialogKey::kTab), Key(DialogKey::kSpace)}, kIdOk},
      {"arrows move the focus both ways", OkCancel(),
       {Key(DialogKey::kRight), Key(DialogKey::kLeft), Key(DialogKey::kLeft), Key(DialogKey::kEnter)}, kIdCancel},
      {"Shift+Tab goes back", OkCancel(), {Key(DialogKey::kBackTab), Key(DialogKey::kEnter)}, kIdCancel},
      {"the second default button", OkCancel(kMbDefButton2), {Key(DialogKey::kEnter)}, kIdCancel},
      {"press and release on a button", OkCancel(), {Down(1), Up(1)}, kIdCancel},
      {"released elsewhere: nothing", OkCancel(), {Down(0), Up(1), Down(1), Up(-1)}, 0},
      {"a press alone does nothing", OkCancel(), {Down(0)}, 0},
      {"the close box is Cancel", OkCancel(), {Down(DialogBox::kCloseBox), Up(DialogBox::kCloseBox)}, kIdCancel},
      {"with OK alone Escape answers OK", MessageBoxSpec("x", "エラー", kMbOk), {Key(DialogKey::kEscape)}, kIdOk},
      {"and so does its close box", MessageBoxSpec("x", "エラー", kMbOk), {Step{Step::kClose}}, kIdOk},
      {"the first answer stays", OkCancel(), {Key(DialogKey::kEscape), Key(DialogKey::kEnter)}, kIdCancel},
  };
  for (const Case& c : cases) {
    DialogBox box(c.desc, FixedMeasure());
    for (const Step& s : c.steps) Apply(box, s);
    EXPECT_EQ(box.answer(), c.answer) << c.name;
  }
}

TEST(DialogBox, PressingFocusesAndTheLookFollows) {
  DialogBox box(OkCancel(), FixedMeasure());
  EXPECT_TRUE(box.TakeChanged()) << "a new box needs drawing";
  EXPECT_FALSE(box.TakeChanged());
  Apply(box, Down(1));
  EXPECT_EQ(box.focus(), 1);
  EXPECT_EQ(box.pressed(), 1);
  EXPECT_TRUE(box.TakeChanged());
  Apply(box, Step{Step::kMove, DialogKey::kEnter, 0});
  EXPECT_EQ(box.hover(), 0) << "the pressed button pops up while the pointer is off it";
  EXPECT_TRUE(box.TakeChanged());
}

TEST(DialogBox, LayoutKeepsEverythingInsideTheWindow) {
  std::string longLine(200, 'x');
  const DialogSpec specs[] = {
      OkCancel(kMbIconQuestion),
      MessageBoxSpec("短い", "エラー", kMbOk | kMbIconError),
      MessageBoxSpec(longLine + "\n二行目", "警告", kMbIconWarning),
  };
  for (const DialogSpec& desc : specs) {
    DialogBox box(desc, FixedMeasure());
    const Rect& f = box.frame();
    EXPECT_GE(f.x, 0);
    EXPECT_GE(f.y, 0);
    EXPECT_LE(f.x + f.w, kScreenWidth);
    EXPECT_LE(f.y + f.h, kScreenHeight);
    EXPECT_NEAR(f.x + f.w / 2, kScreenWidth / 2, 1) << "centred";
    auto inside = [&](const Rect& r) {
      return r.x >= f.x && r.y >= f.y && r.x + r.w <= f.x + f.w && r.y + r.h <= f.y + f.h;
    };
    EXPECT_TRUE(inside(box.textRect())) << desc.text;
    EXPECT_TRUE(inside(box.closeBox()));
    for (size_t i = 0; i < box.buttons().size(); ++i) {
      EXPECT_TRUE(inside(box.buttons()[i]));
      EXPECT_GE(box.buttons()[i].y, box.textRect().y + box.textRect().h) << "buttons below the text";
      if (i > 0) {
        EXPECT_GT(box.buttons()[i].x, box.buttons()[i - 1].x + box.buttons()[i - 1].w);
      }
    }
    for (const std::string& line : box.lines()) EXPECT_LE(FixedMeasure().width(line), 560);
  }
  DialogBox wrapped(specs[2], FixedMeasure());
  ASSERT_EQ(wrapped.lines().size(), 4u) << "200 characters of 6 pixels in lines of at most 560, then the second line";
  EXPECT_EQ(wrapped.lines()[3], "二行目");
}

TEST(DialogBox, WrapTextKeepsCharactersWhole) {
  auto width = FixedMeasure().width;
  std::vector<std::string> lines = WrapText("あいうえおかきくけこ", 36, width);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "あいう");
  EXPECT_EQ(lines[3], "こ");
  EXPECT_EQ(WrapText("", 36, width), std::vector<std::string>{""});
  EXPECT_EQ(WrapText("a\n\nb", 36, width), (std::vector<std::string>{"a", "", "b"}));
}

TEST(DialogBox, WrapTextBreaksWordsAtSpacesAndALongWordBetweenCharacters) {
  auto width = FixedMeasure().width;
  struct Case {
    const char* text;
    int maxWidth;
    std::vector<std::string> lines;
  } cases[] = {
      {"the quick brown fox", 60, {"the quick", "brown fox"}},
      {"averyveryverylongword x", 60, {"averyveryv", "erylongwor", "d x"}},
      {"C:\\A very long\\deeper", 48, {"C:\\A", "very", "long\\dee", "per"}},
      {"あいう えお", 36, {"あいう", "えお"}},
      {" leading", 30, {" lead", "ing"}},
  };
  for (const Case& c : cases) EXPECT_EQ(WrapText(c.text, c.maxWidth, width), c.lines) << c.text;
}

// Counts pixels inside r (window coordinates) of a painted box that differ from the face colour.
int Marked(const DialogPicture& p, const Rect& r, uint16_t face) {
  int n = 0;
  for (int y = r.y; y < r.y + r.h; ++y)
    for (int x = r.x; x < r.x + r.w; ++x) {
      int lx = x - p.at.x, ly = y - p.at.y;
      if (p.pixels[static_cast<size_t>(p.at.h - 1 - ly) * p.at.w + lx] != face) ++n;
    }
  return n;
}

// A label of two lines' height shows the first two lines of a longer text
// whole, broken between words, and nothing of the third.
TEST(ControlPainter, ALabelShowsTheLinesThatFitWhole) {
  const ControlTemplate controls[] = {
      {ControlKind::kStatic, 5, "aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk llll mmmm nnnn", 4, 4, 60, 18, 0}};
  const DialogResource t{600, "label", "ＭＳ Ｐゴシック", 9, 70, 26, 0, controls, 1};
  static ControlPainter* painter = new ControlPainter;  // kept: the font service goes first at exit
  DialogModel m(t, [](const char* face, int points) { return painter->UnitsOf(face, points); });
  DialogPicture picture;
  painter->Paint(m, &picture);
  const Rect r = m.controls()[0].r;
  const int lh = m.controls()[0].lineHeight;
  ASSERT_GE(r.h, 2 * lh);
  ASSERT_LT(r.h, 3 * lh) << "room for two lines and a part of a third";
  const uint16_t face = picture.pixels[static_cast<size_t>(picture.at.h / 2) * picture.at.w + 4];
  EXPECT_GT(Marked(picture, Rect{r.x, r.y, r.w, lh}, face), 20);
  EXPECT_GT(Marked(picture, Rect{r.x, r.y + lh, r.w, lh}, face), 20);
  EXPECT_EQ(Marked(picture, Rect{r.x, r.y + 2 * lh, r.w, r.h - 2 * lh}, face), 0) << "no half of a third line";
}

TEST(DialogPainter, DrawsTheTextsWithTheDialogFont) {
  DialogPainter painter;
  EXPECT_GT(painter.measure().width("終了します"), 40) << "the dialog font was found";
  DialogBox box(MessageBoxSpec("終了します　よろしいですか？", "終了確認", kMbOkCancel), painter.measure());
  DialogPicture picture;
  painter.Paint(box, &picture);
  ASSERT_EQ(picture.pixels.size(), static_cast<size_t>(box.frame().w) * box.frame().h);
  const Rect& f = box.frame();
  uint16_t face = picture.pixels[static_cast<size_t>(f.h / 2) * f.w + 4];  // the frame's left margin
  EXPECT_GT(Marked(picture, box.textRect(), face), 100) << "the text is drawn";
  Rect blank{box.textRect().x, box.textRect().y + box.textRect().h + 2, box.textRect().w, 4};
  EXPECT_EQ(Marked(picture, blank, face), 0) << "and nothing below it";
  Rect ok = box.buttons()[0], cancel = box.buttons()[1];
  Rect okLabel{ok.x + 6, ok.y + 6, ok.w - 12, ok.h - 12}, cancelLabel{cancel.x + 6, cancel.y + 6, cancel.w - 12,
                                                                       cancel.h - 12};
  EXPECT_GT(Marked(picture, okLabel, face), 10);
  EXPECT_GT(Marked(picture, cancelLabel, face), 10);
  auto at = [&](int x, int y) {
    return picture.pixels[static_cast<size_t>(f.h - 1 - (y - f.y)) * f.w + (x - f.x)];
  };
  EXPECT_EQ(at(ok.x, ok.y + ok.h / 2), 0) << "the focused button has its black frame";
  EXPECT_NE(at(cancel.x, cancel.y + cancel.h / 2), 0);
  box.OnKey(DialogKey::kTab);
  painter.Paint(box, &picture);
  EXPECT_NE(at(ok.x, ok.y + ok.h / 2), 0) << "the frame follows the focus";
  EXPECT_EQ(at(cancel.x, cancel.y + cancel.h / 2), 0);
}

}  // namespace
