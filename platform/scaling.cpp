#include "platform/scaling.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/window.h"

namespace platform {

namespace {

constexpr double kIntegerKeeps = 0.8;

PictureRect Centred(int outW, int outH, int w, int h, bool smooth) {
  return PictureRect{(outW - w) / 2, (outH - h) / 2, w, h, smooth};
}

// The largest 4:3 rectangle inside the output.
PictureRect Fitted(int outW, int outH) {
  int w = outW, h = outW * kScreenHeight / kScreenWidth;
  if (h > outH) {
    h = outH;
    w = outH * kScreenWidth / kScreenHeight;
  }
  bool whole = w % kScreenWidth == 0 && h % kScreenHeight == 0;
  return Centred(outW, outH, w, h, !whole);
}

int WholeFactor(int outW, int outH) { return std::min(outW / kScreenWidth, outH / kScreenHeight); }

}  // namespace

PictureRect FitPicture(int outW, int outH, ScaleFilter filter) {
  if (outW <= 0 || outH <= 0) return PictureRect{0, 0, kScreenWidth, kScreenHeight, false};
  int k = WholeFactor(outW, outH);
  if (k < 1) return Fitted(outW, outH);  // the output is smaller than the picture: shrink it
  PictureRect whole = Centred(outW, outH, k * kScreenWidth, k * kScreenHeight, false);
  PictureRect fitted = Fitted(outW, outH);
  switch (filter) {
    case ScaleFilter::kInteger: return whole;
    case ScaleFilter::kSmooth: return fitted;
    case ScaleFilter::kSharp:
      // the next whole factor up, so that the filter only ever shrinks: edges stay within a pixel
      if (fitted.smooth) fitted.prescale = (fitted.w + kScreenWidth - 1) / kScreenWidth;
      return fitted;
    case ScaleFilter::kAuto: break;
  }
  return whole.w >= kIntegerKeeps * fitted.w ? whole : fitted;
}

void WindowSizeFor(WindowScale scale, int usableW, int usableH, int* w, int* h) {
  int factor = static_cast<int>(scale);
  if (scale == WindowScale::kWhole) factor = std::max(1, WholeFactor(usableW, usableH));
  if (scale == WindowScale::kFit || scale == WindowScale::kFree) {
    PictureRect r = Fitted(std::max(usableW, 1), std::max(usableH, 1));
    *w = std::max(r.w, 1);
    *h = std::max(r.h, 1);
    return;
  }
  *w = kScreenWidth * factor;
  *h = kScreenHeight * factor;
}

void WindowToPicture(const PictureRect& r, double ppx, double ppy, int wx, int wy, int* px, int* py) {
  double ox = wx * ppx - r.x, oy = wy * ppy - r.y;
  *px = static_cast<int>(std::floor(ox * kScreenWidth / std::max(r.w, 1)));
  *py = static_cast<int>(std::floor(oy * kScreenHeight / std::max(r.h, 1)));
}

void PictureToWindow(const PictureRect& r, double ppx, double ppy, int px, int py, int* wx, int* wy) {
  double ox = r.x + (px + 0.5) * r.w / kScreenWidth, oy = r.y + (py + 0.5) * r.h / kScreenHeight;
  *wx = static_cast<int>(std::floor(ox / (ppx > 0 ? ppx : 1)));
  *wy = static_cast<int>(std::floor(oy / (ppy > 0 ? ppy : 1)));
}

namespace {

struct FilterName {
  ScaleFilter filter;
  const char* name;
};
constexpr FilterName kFilterNames[] = {{ScaleFilter::kAuto, "auto"}, {ScaleFilter::kInteger, "integer"},
                                       {ScaleFilter::kSharp, "sharp"}, {ScaleFilter::kSmooth, "smooth"}};
struct ScaleName {
  WindowScale scale;
  const char* name;
};
constexpr ScaleName kScaleNames[] = {{WindowScale::k1x, "1"}, {WindowScale::k2x, "2"}, {WindowScale::kFit, "fit"},
                                     {WindowScale::kWhole, "integer"}, {WindowScale::kFree, "free"}};

}  // namespace

bool ParseScaleFilter(const char* text, ScaleFilter* out) {
  for (const FilterName& f : kFilterNames)
    if (!std::strcmp(text, f.name)) {
      *out = f.filter;
      return true;
    }
  return false;
}

bool ParseWindowScale(const char* text, WindowScale* out) {
  for (const ScaleName& s : kScaleNames)
    if (!std::strcmp(text, s.name)) {
      *out = s.scale;
      return true;
    }
  return false;
}

const char* ScaleFilterName(ScaleFilter filter) {
  for (const FilterName& f : kFilterNames)
    if (f.filter == filter) return f.name;
  return "auto";
}

const char* WindowScaleName(WindowScale scale) {
  for (const ScaleName& s : kScaleNames)
    if (s.scale == scale) return s.name;
  return "1";
}

}  // namespace platform
