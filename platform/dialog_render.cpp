#include "platform/dialog_render.h"

#include <algorithm>
#include <cstdlib>

#include "platform/codepage.h"
#include "platform/dialog_canvas.h"
#include "platform/font.h"

namespace platform {

namespace {

using namespace canvas;

constexpr int kTextPixels = 12;    // the dialog font at 96 dots per inch
constexpr int kSymbolPixels = 24;  // the marks in the question and information icons
constexpr int kFallbackHalfWidth = 6;

void Icon(Canvas& c, DialogIcon icon, const Rect& r, uint32_t symbolFont) {
  int cx = r.x + r.w / 2, cy = r.y + r.h / 2, radius = r.w / 2 - 1;
  Rect clip{r.x, r.y, r.w, r.h};
  auto mark = [&](const char* text, Rgb color) {
    int w = TextWidth(symbolFont, text);
    c.Text(symbolFont, cx - w / 2, cy - kSymbolPixels / 2 - 1, text, color, clip);
  };
  switch (icon) {
    case DialogIcon::kNone: return;
    case DialogIcon::kError:
      c.Disc(cx, cy, radius, kDarkRed);
      c.Disc(cx, cy, radius - 1, kRed);
      for (int i = -7; i <= 7; ++i)
        for (int t = -1; t <= 1; ++t) {
          c.Put(cx + i + t, cy + i, kLight);
          c.Put(cx - i + t, cy + i, kLight);
        }
      return;
    case DialogIcon::kWarning:
      for (int y = 0; y < r.h - 2; ++y) {
        int half = (y + 1) / 2 + 1;
        for (int x = -half; x <= half; ++x) c.Put(cx + x, r.y + 1 + y, x == -half || x == half ? kBlack : kYellow);
      }
      for (int x = -(r.h - 2) / 2 - 1; x <= (r.h - 2) / 2 + 1; ++x) c.Put(cx + x, r.y + r.h - 2, kBlack);
      c.Fill(Rect{cx - 1, r.y + 10, 3, 12}, kBlack);
      c.Fill(Rect{cx - 1, r.y + 24, 3, 3}, kBlack);
      return;
    case DialogIcon::kQuestion:
      c.Disc(cx, cy, radius, kBlue);
      c.Disc(cx, cy, radius - 2, kLight);
      mark("?", kBlue);
      return;
    case DialogIcon::kInformation:
      c.Disc(cx, cy, radius, kBlue);
      c.Disc(cx, cy, radius - 2, kLight);
      mark("i", kBlue);
      return;
  }
}

}  // namespace

int TextWidth(uint32_t font, const std::string& utf8) {
  std::string sjis = Utf8ToSjis(utf8.c_str());
  int width = 0;
  for (size_t i = 0; i < sjis.size();) {
    bool pair = IsSjisLead(static_cast<unsigned char>(sjis[i])) && i + 1 < sjis.size();
    if (font) {
      GlyphCoverage glyph;
      if (FontGetGlyph(font, sjis.c_str() + i, &glyph)) width += glyph.advance;
    } else {
      width += pair ? 2 * kFallbackHalfWidth : kFallbackHalfWidth;
    }
    i += pair ? 2 : 1;
  }
  return width;
}

DialogPainter::DialogPainter() {
  const char* face = Sjis("MS UI Gothic");
  textFont_ = FontCreate(FontSpec{face, -kTextPixels, 400, false});
  captionFont_ = FontCreate(FontSpec{face, -kTextPixels, 700, false});
  symbolFont_ = FontCreate(FontSpec{face, -kSymbolPixels, 700, false});
  uint32_t text = textFont_;
  measure_.width = [text](const std::string& utf8) { return TextWidth(text, utf8); };
  measure_.lineHeight = kTextPixels;
  measure_.captionHeight = kTextPixels;
  FontMetrics m;
  if (textFont_ && FontGetMetrics(textFont_, &m)) measure_.lineHeight = measure_.captionHeight = m.height;
}

DialogPainter::~DialogPainter() {
  for (uint32_t font : {textFont_, captionFont_, symbolFont_})
    if (font) FontRelease(font);
}

void DialogPainter::Paint(const DialogBox& box, DialogPicture* out) const {
  const Rect& frame = box.frame();
  out->at = frame;
  out->pixels.assign(static_cast<size_t>(frame.w) * frame.h, 0);
  Canvas c{out};
  Rect all{0, 0, frame.w, frame.h};
  Rect bar = Local(box.captionBar(), frame);
  bool closeDown = box.pressed() == DialogBox::kCloseBox && box.hover() == DialogBox::kCloseBox;
  FrameAndCaption(c, bar, Local(box.closeBox(), frame), closeDown, captionFont_, measure_.captionHeight,
                  box.desc().caption);

  Icon(c, box.desc().icon, Local(box.iconRect(), frame), symbolFont_);
  Rect text = Local(box.textRect(), frame);
  int lineStep = measure_.lineHeight + 3;
  for (size_t i = 0; i < box.lines().size(); ++i)
    c.Text(textFont_, text.x, text.y + static_cast<int>(i) * lineStep, box.lines()[i], kBlack, all);

  for (size_t i = 0; i < box.buttons().size(); ++i) {
    Rect b = Local(box.buttons()[i], frame);
    int index = static_cast<int>(i);
    bool focused = index == box.focus();
    bool down = box.pressed() == index && box.hover() == index;
    Rect face = focused ? Rect{b.x + 1, b.y + 1, b.w - 2, b.h - 2} : b;
    if (focused) c.Edge(b, kBlack, kBlack);
    RaisedButton(c, face, down);
    const std::string& label = box.desc().buttons[i].label;
    int shift = down ? 1 : 0;
    int lx = face.x + (face.w - measure_.width(label)) / 2 + shift;
    int ly = face.y + (face.h - measure_.lineHeight) / 2 + shift;
    c.Text(textFont_, lx, ly, label, kBlack, face);
    if (focused) c.Dotted(Rect{face.x + 3, face.y + 3, face.w - 6, face.h - 6}, kBlack);
  }
}

}  // namespace platform
