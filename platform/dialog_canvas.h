// The drawing helpers of the in-window boxes and dialogs: a bottom-up 5-5-5
// picture drawn in top-down coordinates, the desktop's colours and edges.
#pragma once
#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/codepage.h"
#include "platform/dialog_render.h"
#include "platform/font.h"

namespace platform::canvas {

struct Rgb {
  int r, g, b;
};
constexpr Rgb kFace{212, 208, 200}, kLight{255, 255, 255}, kShadow{128, 128, 128}, kDark{64, 64, 64};
constexpr Rgb kBlack{0, 0, 0}, kCaptionLeft{10, 36, 106}, kCaptionRight{166, 202, 240};
constexpr Rgb kRed{224, 0, 0}, kDarkRed{128, 0, 0}, kYellow{255, 224, 0}, kBlue{0, 64, 192};

inline uint16_t Pixel555(Rgb c) { return static_cast<uint16_t>(((c.r >> 3) << 10) | ((c.g >> 3) << 5) | (c.b >> 3)); }
inline uint32_t ColorRef(Rgb c) { return static_cast<uint32_t>(c.r | (c.g << 8) | (c.b << 16)); }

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

inline Rect Local(const Rect& r, const Rect& frame) { return Rect{r.x - frame.x, r.y - frame.y, r.w, r.h}; }

inline void RaisedButton(Canvas& c, const Rect& r, bool sunken) {
  c.Fill(r, kFace);
  if (sunken) {
    c.Edge(r, kDark, kLight);
    c.Edge(Rect{r.x + 1, r.y + 1, r.w - 2, r.h - 2}, kShadow, kFace);
  } else {
    c.Edge(r, kLight, kDark);
    c.Edge(Rect{r.x + 1, r.y + 1, r.w - 2, r.h - 2}, kFace, kShadow);
  }
}

inline void CloseMark(Canvas& c, const Rect& r, int offset) {
  int size = std::min(r.w, r.h) - 8;
  int x0 = r.x + (r.w - size) / 2 + offset, y0 = r.y + (r.h - size) / 2 + offset;
  for (int i = 0; i < size; ++i) {
    for (int t = 0; t < 2; ++t) {
      c.Put(x0 + i + t, y0 + i, kBlack);
      c.Put(x0 + size - 1 - i + t, y0 + i, kBlack);
    }
  }
}

// The window's frame, its caption bar with the title, and the close box when
// it has one (close.w > 0).
inline void FrameAndCaption(Canvas& c, const Rect& bar, const Rect& close, bool closeDown, uint32_t captionFont,
                            int captionHeight, const std::string& title) {
  Rect all{0, 0, c.w(), c.h()};
  c.Fill(all, kFace);
  c.Edge(all, kFace, kDark);
  c.Edge(Rect{1, 1, all.w - 2, all.h - 2}, kLight, kShadow);
  for (int x = 0; x < bar.w; ++x) {
    Rgb g{kCaptionLeft.r + (kCaptionRight.r - kCaptionLeft.r) * x / std::max(bar.w - 1, 1),
          kCaptionLeft.g + (kCaptionRight.g - kCaptionLeft.g) * x / std::max(bar.w - 1, 1),
          kCaptionLeft.b + (kCaptionRight.b - kCaptionLeft.b) * x / std::max(bar.w - 1, 1)};
    c.Fill(Rect{bar.x + x, bar.y, 1, bar.h}, g);
  }
  int textRight = close.w > 0 ? close.x - 2 : bar.x + bar.w;
  c.Text(captionFont, bar.x + 4, bar.y + (bar.h - captionHeight) / 2, title, kLight,
         Rect{bar.x, bar.y, textRight - bar.x, bar.h});
  if (close.w <= 0) return;
  RaisedButton(c, close, closeDown);
  CloseMark(c, close, closeDown ? 1 : 0);
}

}  // namespace platform::canvas
