#include "platform/dialog_render.h"

#include <algorithm>
#include <cstdlib>

#include "platform/codepage.h"
#include "platform/font.h"

namespace platform {

namespace {

constexpr int kTextPixels = 12;    // the dialog font at 96 dots per inch
constexpr int kSymbolPixels = 24;  // the marks in the question and information icons
constexpr int kFallbackHalfWidth = 6;

struct Rgb {
  int r, g, b;
};
constexpr Rgb kFace{212, 208, 200}, kLight{255, 255, 255}, kShadow{128, 128, 128}, kDark{64, 64, 64};
constexpr Rgb kBlack{0, 0, 0}, kCaptionLeft{10, 36, 106}, kCaptionRight{166, 202, 240};
constexpr Rgb kRed{224, 0, 0}, kDarkRed{128, 0, 0}, kYellow{255, 224, 0}, kBlue{0, 64, 192};

uint16_t Pixel555(Rgb c) { return static_cast<uint16_t>(((c.r >> 3) << 10) | ((c.g >> 3) << 5) | (c.b >> 3)); }
uint32_t ColorRef(Rgb c) { return static_cast<uint32_t>(c.r | (c.g << 8) | (c.b << 16)); }

// A bottom-up picture with drawing in top-down coordinates.
struct Canvas {
  DialogPicture* p;
  int w() const { return p->at.w; }
  int h() const { return p->at.h; }
  void Put(int x, int y, Rgb c) {
    if (x >= 0 && y >= 0 && x < w() && y < h()) p->pixels[static_cast<size_t>(h() - 1 - y) * w() + x] = Pixel555(c);
  }
  void Fill(const Rect& r, Rgb c) {
    for (int y = r.y; y < r.y + r.h; ++y)
      for (int x = r.x; x < r.x + r.w; ++x) Put(x, y, c);
  }
  // A one-pixel edge: top and left in one colour, bottom and right in another.
  void Edge(const Rect& r, Rgb topLeft, Rgb bottomRight) {
    for (int x = r.x; x < r.x + r.w; ++x) {
      Put(x, r.y, topLeft);
      Put(x, r.y + r.h - 1, bottomRight);
    }
    for (int y = r.y; y < r.y + r.h; ++y) {
      Put(r.x, y, topLeft);
      Put(r.x + r.w - 1, y, bottomRight);
    }
    Put(r.x + r.w - 1, r.y, bottomRight);
    Put(r.x, r.y + r.h - 1, bottomRight);
  }
  void Dotted(const Rect& r, Rgb c) {
    for (int x = r.x; x < r.x + r.w; x += 2) {
      Put(x, r.y, c);
      Put(x, r.y + r.h - 1, c);
    }
    for (int y = r.y; y < r.y + r.h; y += 2) {
      Put(r.x, y, c);
      Put(r.x + r.w - 1, y, c);
    }
  }
  void Disc(int cx, int cy, int radius, Rgb c) {
    for (int y = -radius; y <= radius; ++y)
      for (int x = -radius; x <= radius; ++x)
        if (x * x + y * y <= radius * radius + radius) Put(cx + x, cy + y, c);
  }
  void Text(uint32_t font, int x, int y, const std::string& utf8, Rgb c, const Rect& clip) {
    if (!font) return;
    std::string sjis = Utf8ToSjis(utf8.c_str());
    for (size_t i = 0; i < sjis.size();) {
      int length = IsSjisLead(static_cast<unsigned char>(sjis[i])) && i + 1 < sjis.size() ? 2 : 1;
      x += FontDrawChar(font, p->pixels.data(), w(), h(), x, y, ColorRef(c), sjis.c_str() + i, clip.x, clip.y,
                        clip.x + clip.w, clip.y + clip.h);
      i += static_cast<size_t>(length);
    }
  }
};

Rect Local(const Rect& r, const Rect& frame) { return Rect{r.x - frame.x, r.y - frame.y, r.w, r.h}; }

void RaisedButton(Canvas& c, const Rect& r, bool sunken) {
  c.Fill(r, kFace);
  if (sunken) {
    c.Edge(r, kDark, kLight);
    c.Edge(Rect{r.x + 1, r.y + 1, r.w - 2, r.h - 2}, kShadow, kFace);
  } else {
    c.Edge(r, kLight, kDark);
    c.Edge(Rect{r.x + 1, r.y + 1, r.w - 2, r.h - 2}, kFace, kShadow);
  }
}

void CloseMark(Canvas& c, const Rect& r, int offset) {
  int size = std::min(r.w, r.h) - 8;
  int x0 = r.x + (r.w - size) / 2 + offset, y0 = r.y + (r.h - size) / 2 + offset;
  for (int i = 0; i < size; ++i) {
    for (int t = 0; t < 2; ++t) {
      c.Put(x0 + i + t, y0 + i, kBlack);
      c.Put(x0 + size - 1 - i + t, y0 + i, kBlack);
    }
  }
}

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
  c.Fill(all, kFace);
  c.Edge(all, kFace, kDark);
  c.Edge(Rect{1, 1, frame.w - 2, frame.h - 2}, kLight, kShadow);

  Rect bar = Local(box.captionBar(), frame);
  for (int x = 0; x < bar.w; ++x) {
    Rgb g{kCaptionLeft.r + (kCaptionRight.r - kCaptionLeft.r) * x / std::max(bar.w - 1, 1),
          kCaptionLeft.g + (kCaptionRight.g - kCaptionLeft.g) * x / std::max(bar.w - 1, 1),
          kCaptionLeft.b + (kCaptionRight.b - kCaptionLeft.b) * x / std::max(bar.w - 1, 1)};
    c.Fill(Rect{bar.x + x, bar.y, 1, bar.h}, g);
  }
  Rect close = Local(box.closeBox(), frame);
  c.Text(captionFont_, bar.x + 4, bar.y + (bar.h - measure_.captionHeight) / 2, box.desc().caption, kLight,
         Rect{bar.x, bar.y, close.x - bar.x - 2, bar.h});
  bool closeDown = box.pressed() == DialogBox::kCloseBox && box.hover() == DialogBox::kCloseBox;
  RaisedButton(c, close, closeDown);
  CloseMark(c, close, closeDown ? 1 : 0);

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
