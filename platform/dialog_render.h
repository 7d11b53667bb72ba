// Draws dialog boxes as the game window shows them: 16-bit 5-5-5 pictures
// (rows bottom-up, like the engine's surfaces) in the look of the desktop
// the engine was written for, with the dialog font for Japanese text.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/dialog_box.h"

namespace platform {

struct DialogPicture {
  Rect at;                       // where the picture goes in the 800x600 window
  std::vector<uint16_t> pixels;  // at.w x at.h, rows bottom-up
};

class DialogPainter {
 public:
  DialogPainter();
  ~DialogPainter();
  DialogPainter(const DialogPainter&) = delete;
  DialogPainter& operator=(const DialogPainter&) = delete;

  // The measures a DialogBox needs for its layout with these fonts.
  const TextMeasure& measure() const { return measure_; }
  void Paint(const DialogBox& box, DialogPicture* out) const;

 private:
  uint32_t textFont_ = 0, captionFont_ = 0, symbolFont_ = 0;
  TextMeasure measure_;
};

// The width of UTF-8 text in a font of the font service (0 when there is none).
int TextWidth(uint32_t font, const std::string& utf8);

}  // namespace platform
