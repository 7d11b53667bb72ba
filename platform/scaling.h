// Where the 800x600 picture sits inside a window or a full screen, and how
// pointer positions map back to picture coordinates. No device calls here,
// so the rules are the same for every backend and can be tested alone.
#pragma once

namespace platform {

// How a picture larger than 1x is scaled.
enum class ScaleFilter {
  kAuto,     // integer when that keeps at least 80% of the fitted size, else smooth
  kInteger,  // the largest whole factor that fits, sharp pixels
  kSmooth,   // as large as fits, filtered
  kSharp,    // as large as fits: enlarged by whole pixels first, then filtered the rest of the way
};

// The window's size in windowed mode: 1x, 2x, as large as fits the desktop,
// the largest whole factor that fits, or the size the player last gave it.
enum class WindowScale { k1x = 1, k2x = 2, kFit = 0, kWhole = -1, kFree = -2 };

struct PictureRect {
  int x, y, w, h;  // in output pixels
  bool smooth;     // draw with a filter (the scale is not a whole number)
  int prescale = 1;  // sharp: enlarge by this whole factor without a filter before filtering
};

// The picture's place in an output of outW x outH pixels, centred and
// letter-boxed, keeping the 4:3 shape.
PictureRect FitPicture(int outW, int outH, ScaleFilter filter);

// The client size of a window of the given scale on a desktop whose usable
// area is usableW x usableH (window frames not counted); kFree is sized as kFit.
void WindowSizeFor(WindowScale scale, int usableW, int usableH, int* w, int* h);

// A pointer position in window points to picture coordinates. pixelsPerPoint
// is the output's pixels per window point (2 on a high-density screen).
// Positions outside the picture map outside 0..799 x 0..599.
void WindowToPicture(const PictureRect& r, double pixelsPerPointX, double pixelsPerPointY, int wx, int wy,
                     int* px, int* py);
// The other way: the window point at the centre of picture pixel (px, py).
void PictureToWindow(const PictureRect& r, double pixelsPerPointX, double pixelsPerPointY, int px, int py,
                     int* wx, int* wy);

// The words of the command line and the settings file: "auto", "integer",
// "sharp", "smooth"; "1", "2", "fit", "integer", "free".
bool ParseScaleFilter(const char* text, ScaleFilter* out);
bool ParseWindowScale(const char* text, WindowScale* out);
const char* ScaleFilterName(ScaleFilter f);
const char* WindowScaleName(WindowScale s);

}  // namespace platform
