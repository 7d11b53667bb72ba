// Draws dialogs made of controls (dialog_controls.h) in the look of the
// desktop the engine was written for, each text in its template's font.
#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/dialog_controls.h"
#include "platform/dialog_render.h"

namespace platform {

class ControlPainter {
 public:
  ControlPainter() = default;
  ~ControlPainter();
  ControlPainter(const ControlPainter&) = delete;
  ControlPainter& operator=(const ControlPainter&) = delete;

  // The base units and line height of a face at a point size, as the
  // desktop computes them: the average width of the 52 Latin letters and the
  // font's height. Any thread.
  DialogFontUnits UnitsOf(const char* utf8Face, int points);
  void Paint(const DialogModel& dialog, DialogPicture* out);

 private:
  struct Face {
    std::string name;
    int points;
    uint32_t font;
    DialogFontUnits units;
  };
  const Face& FaceFor(const std::string& name, int points);

  std::mutex mutex_;
  std::vector<Face> faces_;
  uint32_t captionFont_ = 0;
};

}  // namespace platform
