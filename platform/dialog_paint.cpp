#include "platform/dialog_paint.h"

#include <algorithm>

#include "platform/codepage.h"
#include "platform/dialog_canvas.h"
#include "platform/font.h"

namespace platform {

namespace {

using namespace canvas;

constexpr Rgb kWhite{255, 255, 255}, kHighlight{10, 36, 106}, kGreyText{128, 128, 128};
constexpr int kRadioSize = 12;
constexpr int kCaptionPixels = 12;

int PixelsOfPoints(int points) { return (points * 96 + 36) / 72; }

std::vector<std::string> Lines(uint32_t font, const std::string& text, int width) {
  return WrapText(text, std::max(width, 1), [font](const std::string& s) { return TextWidth(font, s); });
}

void TextLines(Canvas& c, uint32_t font, int lineHeight, const Rect& r, const std::string& text, Rgb colour,
               bool centre) {
  std::vector<std::string> lines = Lines(font, text, r.w);
  int y = r.y;
  for (const std::string& line : lines) {
    if (y > r.y && y + lineHeight > r.y + r.h) break;  // no line cut in half below the first
    int x = centre ? r.x + (r.w - TextWidth(font, line)) / 2 : r.x;
    c.Text(font, x, y, line, colour, r);
    y += lineHeight;
  }
}

void Triangle(Canvas& c, const Rect& r, bool up, Rgb colour) {
  int cx = r.x + r.w / 2, cy = r.y + r.h / 2;
  for (int row = 0; row < 4; ++row) {
    int y = up ? cy - 2 + row : cy + 1 - row;
    for (int x = -row; x <= row; ++x) c.Put(cx + x, y, colour);
  }
}

// The desktop's trackbar: a sunken channel, a tick at each page step below
// it, and a raised thumb pointing down at them.
void Trackbar(Canvas& c, const DialogModel& d, const ControlState& ctl, const Rect& frame, bool focused) {
  Rect r = Local(ctl.r, frame);
  Rect ch = Local(d.TrackChannel(ctl), frame);
  c.Edge(ch, kShadow, kLight);
  c.Edge(Rect{ch.x + 1, ch.y + 1, ch.w - 2, ch.h - 2}, kDark, kFace);
  Rect thumb = Local(d.TrackThumb(ctl), frame);
  constexpr int kPoint = 5;
  int span = std::max(ctl.rangeMax - ctl.rangeMin, 1), step = std::max(ctl.pageSize, 1);
  int tickY = thumb.y + thumb.h + 1;
  for (int v = ctl.rangeMin; tickY + 3 <= r.y + r.h; v += step) {
    int x = ch.x + static_cast<int>(static_cast<long long>(std::min(v, ctl.rangeMax) - ctl.rangeMin) * (ch.w - 1) / span);
    for (int y = tickY; y < tickY + 3; ++y) c.Put(x, y, kBlack);
    if (v >= ctl.rangeMax) break;
  }
  Rect body{thumb.x, thumb.y, thumb.w, thumb.h - kPoint};
  c.Fill(body, kFace);
  for (int x = body.x; x < body.x + body.w; ++x) c.Put(x, body.y, kLight);
  for (int y = body.y; y < body.y + body.h; ++y) {
    c.Put(body.x, y, kLight);
    c.Put(body.x + body.w - 1, y, kDark);
    c.Put(body.x + body.w - 2, y, kShadow);
  }
  for (int k = 0; k < kPoint; ++k) {  // the point: each row one pixel narrower at both sides
    int y = body.y + body.h + k, left = body.x + k, right = body.x + body.w - 1 - k;
    if (left > right) break;
    for (int x = left; x <= right; ++x) c.Put(x, y, kFace);
    c.Put(left, y, kLight);
    c.Put(right, y, kDark);
    if (right - 1 > left) c.Put(right - 1, y, kShadow);
  }
  if (!ctl.enabled) c.Fill(Rect{body.x + 3, body.y + 3, body.w - 6, std::max(body.h - 4, 1)}, kShadow);
  if (focused) c.Dotted(r, kBlack);
}

}  // namespace

ControlPainter::~ControlPainter() {
  for (const Face& f : faces_)
    if (f.font) FontRelease(f.font);
  if (captionFont_) FontRelease(captionFont_);
}

const ControlPainter::Face& ControlPainter::FaceFor(const std::string& name, int points) {
  for (const Face& f : faces_)
    if (f.name == name && f.points == points) return f;
  Face f{name, points, 0, DialogFontUnits{}};
  std::string sjis = Utf8ToSjis(name.c_str());
  f.font = FontCreate(FontSpec{sjis.c_str(), -PixelsOfPoints(points), 400, false});
  FontMetrics m;
  if (f.font && FontGetMetrics(f.font, &m)) {
    int letters = TextWidth(f.font, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    f.units.cx = (letters / 26 + 1) / 2;
    f.units.cy = m.height;
    f.units.lineHeight = m.height;
  }
  faces_.push_back(f);
  return faces_.back();
}

DialogFontUnits ControlPainter::UnitsOf(const char* utf8Face, int points) {
  std::lock_guard<std::mutex> lock(mutex_);
  return FaceFor(utf8Face ? utf8Face : "", points).units;
}

void ControlPainter::Paint(const DialogModel& d, DialogPicture* out) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!captionFont_) captionFont_ = FontCreate(FontSpec{Sjis("MS UI Gothic"), -kCaptionPixels, 700, false});
  const Rect& frame = d.frame();
  out->at = frame;
  out->pixels.assign(static_cast<size_t>(frame.w) * frame.h, 0);
  Canvas c{out};
  FrameAndCaption(c, Local(d.captionBar(), frame), Local(d.closeBox(), frame), d.closePressed(), captionFont_,
                  kCaptionPixels, d.caption());
  const std::vector<ControlState>& controls = d.controls();
  for (size_t i = 0; i < controls.size(); ++i) {
    int index = static_cast<int>(i);
    if (!d.Visible(index)) continue;
    const ControlState& ctl = controls[i];
    const Face& face = FaceFor(ctl.face, ctl.points);
    uint32_t font = face.font;
    int lh = face.units.lineHeight;
    Rect r = Local(ctl.r, frame);
    Rgb ink = ctl.enabled ? kBlack : kGreyText;
    bool focused = index == d.focus();
    switch (ctl.kind) {
      case ControlKind::kStatic: {
        Rect text = r;
        if (ctl.style & kCtlSunken) {
          c.Edge(r, kShadow, kLight);
          text = Rect{r.x + 2, r.y + 1, r.w - 4, r.h - 1};
        }
        TextLines(c, font, lh, text, ctl.text, ink, (ctl.style & kCtlCentre) != 0);
        break;
      }
      case ControlKind::kPicture: c.Edge(r, kShadow, kLight); break;
      case ControlKind::kTrackbar: Trackbar(c, d, ctl, frame, focused); break;
      case ControlKind::kGroupBox: {
        Rect box{r.x, r.y + lh / 2, r.w, r.h - lh / 2};
        c.Edge(box, kShadow, kLight);
        c.Edge(Rect{box.x + 1, box.y + 1, box.w - 2, box.h - 2}, kLight, kShadow);
        int tw = TextWidth(font, ctl.text);
        if (tw > 0) {
          c.Fill(Rect{r.x + 6, r.y, tw + 4, lh}, kFace);
          c.Text(font, r.x + 8, r.y, ctl.text, ink, r);
        }
        break;
      }
      case ControlKind::kButton: {
        bool down = d.pressed() == index && d.pressedInside();
        bool framed = focused || (ctl.style & kCtlDefault);
        Rect faceRect = framed ? Rect{r.x + 1, r.y + 1, r.w - 2, r.h - 2} : r;
        if (framed) c.Edge(r, kBlack, kBlack);
        RaisedButton(c, faceRect, down);
        int shift = down ? 1 : 0;
        std::vector<std::string> lines = Lines(font, ctl.text, faceRect.w - 6);
        int textH = static_cast<int>(lines.size()) * lh;
        Rect text{faceRect.x + 3 + shift, faceRect.y + (faceRect.h - textH) / 2 + shift, faceRect.w - 6, textH};
        TextLines(c, font, lh, text, ctl.text, ink, true);
        if (focused) c.Dotted(Rect{faceRect.x + 3, faceRect.y + 3, faceRect.w - 6, faceRect.h - 6}, kBlack);
        break;
      }
      case ControlKind::kRadio: {
        int cy = r.y + r.h / 2;
        int cx = r.x + kRadioSize / 2;
        c.Disc(cx, cy, kRadioSize / 2, kShadow);
        c.Disc(cx, cy, kRadioSize / 2 - 1, ctl.enabled ? kWhite : kFace);
        if (ctl.checked) c.Disc(cx, cy, 2, ink);
        Rect text{r.x + kRadioSize + 4, cy - lh / 2, r.w - kRadioSize - 4, lh};
        c.Text(font, text.x, text.y, ctl.text, ink, text);
        if (focused) c.Dotted(Rect{text.x - 1, text.y - 1, std::min(TextWidth(font, ctl.text) + 2, text.w), lh + 2}, kBlack);
        break;
      }
      case ControlKind::kListBox: {
        if (ctl.style & kCtlBorder) {
          c.Edge(r, kShadow, kLight);
          c.Edge(Rect{r.x + 1, r.y + 1, r.w - 2, r.h - 2}, kDark, kFace);
        }
        Rect area = Local(d.ListTextArea(ctl), frame);
        c.Fill(area, kWhite);
        int lines = d.VisibleLines(ctl);
        for (int k = 0; k < lines + 1; ++k) {
          int item = ctl.top + k;
          if (item >= static_cast<int>(ctl.items.size())) break;
          Rect line{area.x, area.y + k * ctl.lineHeight, area.w, ctl.lineHeight};
          Rect clip{area.x, line.y, area.w, std::min(ctl.lineHeight, area.y + area.h - line.y)};
          if (clip.h <= 0) break;
          bool sel = item == ctl.selected;
          if (sel) c.Fill(clip, focused ? kHighlight : kFace);
          c.Text(font, line.x + 2, line.y, ctl.items[item], sel && focused ? kWhite : ink, clip);
          if (sel && focused) c.Dotted(clip, kFace);
        }
        Rect bar = d.ScrollBar(ctl);
        if (bar.w > 0) {
          bar = Local(bar, frame);
          int s = DialogModel::kScrollBarWidth;
          c.Fill(bar, Rgb{230, 228, 224});
          Rect up{bar.x, bar.y, bar.w, s}, down{bar.x, bar.y + bar.h - s, bar.w, s};
          RaisedButton(c, up, false);
          RaisedButton(c, down, false);
          Triangle(c, up, true, kBlack);
          Triangle(c, down, false, kBlack);
          Rect thumb = d.Thumb(ctl);
          if (thumb.h > 0) RaisedButton(c, Local(thumb, frame), false);
        }
        break;
      }
      case ControlKind::kTab: {
        Rect header = d.TabHeader(ctl, 0);
        int top = header.h;
        Rect body{r.x, r.y + top - 1, r.w, r.h - top + 1};
        c.Edge(body, kLight, kDark);
        c.Edge(Rect{body.x + 1, body.y + 1, body.w - 2, body.h - 2}, kFace, kShadow);
        for (int p = 0; p < static_cast<int>(d.pageTitles().size()); ++p) {
          Rect h = Local(d.TabHeader(ctl, p), frame);
          bool shown = p == d.page();
          if (!shown) h = Rect{h.x + 1, h.y + 2, h.w - 2, h.h - 2};
          c.Fill(h, kFace);
          for (int x = h.x; x < h.x + h.w; ++x) c.Put(x, h.y, kLight);
          for (int y = h.y; y < h.y + h.h; ++y) {
            c.Put(h.x, y, kLight);
            c.Put(h.x + h.w - 1, y, kDark);
          }
          if (shown) c.Fill(Rect{h.x + 1, h.y + h.h - 1, h.w - 2, 2}, kFace);
          const std::string& title = d.pageTitles()[p];
          int tx = h.x + (h.w - TextWidth(font, title)) / 2, ty = h.y + (h.h - lh) / 2;
          c.Text(font, tx, ty, title, kBlack, h);
          if (shown && focused) c.Dotted(Rect{h.x + 3, h.y + 2, h.w - 6, h.h - 4}, kBlack);
        }
        break;
      }
    }
  }
}

}  // namespace platform
