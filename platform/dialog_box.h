// A dialog or message box as the player sees it inside the game window: what
// it says, where its parts are, which button has the focus, and how keys and
// the pointer close it. Every backend that shows boxes uses this one model;
// drawing is in dialog_render.h.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

enum class DialogIcon { kNone, kError, kWarning, kQuestion, kInformation };

struct DialogButtonSpec {
  int id;             // what the dialog answers when this button closes it
  std::string label;  // UTF-8
};

struct DialogSpec {
  int id = 0;                // resource number; 0 for a message box
  std::string caption;       // UTF-8
  std::string text;          // UTF-8 static texts, '\n' between lines
  std::vector<DialogButtonSpec> buttons;
  int defaultButton = 0;     // index of the button focused first
  int cancelId = 0;          // the answer of Escape and the close box
  DialogIcon icon = DialogIcon::kNone;
};

// The box MessageBox(text, title, flags) shows: OK, or OK and Cancel, with the icon the flags ask for.
DialogSpec MessageBoxSpec(const std::string& text, const std::string& title, uint32_t flags);

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool Contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

// The smallest rectangle holding both (an empty one holds nothing).
inline Rect UnionRect(const Rect& a, const Rect& b) {
  if (a.w <= 0 || a.h <= 0) return b;
  if (b.w <= 0 || b.h <= 0) return a;
  int x0 = a.x < b.x ? a.x : b.x, y0 = a.y < b.y ? a.y : b.y;
  int x1 = a.x + a.w > b.x + b.w ? a.x + a.w : b.x + b.w, y1 = a.y + a.h > b.y + b.h ? a.y + a.h : b.y + b.h;
  return Rect{x0, y0, x1 - x0, y1 - y0};
}

inline Rect IntersectRect(const Rect& a, const Rect& b) {
  int x0 = a.x > b.x ? a.x : b.x, y0 = a.y > b.y ? a.y : b.y;
  int x1 = a.x + a.w < b.x + b.w ? a.x + a.w : b.x + b.w, y1 = a.y + a.h < b.y + b.h ? a.y + a.h : b.y + b.h;
  return x1 > x0 && y1 > y0 ? Rect{x0, y0, x1 - x0, y1 - y0} : Rect{};
}

// What the layout needs to know about the dialog font.
struct TextMeasure {
  std::function<int(const std::string& utf8)> width;
  int lineHeight = 12;
  int captionHeight = 12;
};

enum class DialogKey { kEnter, kEscape, kSpace, kLeft, kRight, kUp, kDown, kTab, kBackTab, kHome, kEnd, kPageUp, kPageDown };

class DialogBox {
 public:
  static constexpr int kCloseBox = -2;  // the caption's close box, where a button index would be
  static constexpr int kNothing = -1;

  DialogBox(DialogSpec desc, const TextMeasure& measure);

  const DialogSpec& desc() const { return desc_; }
  // Layout in picture coordinates (the 800x600 window).
  const Rect& frame() const { return frame_; }
  const Rect& captionBar() const { return caption_; }
  const Rect& closeBox() const { return close_; }
  const Rect& iconRect() const { return icon_; }
  const Rect& textRect() const { return text_; }
  const std::vector<std::string>& lines() const { return lines_; }
  const std::vector<Rect>& buttons() const { return buttons_; }

  int focus() const { return focus_; }
  int hover() const { return hover_; }
  int pressed() const { return pressed_; }
  // Non-zero once the box has been answered: the id of the control that closed it.
  int answer() const { return answer_; }
  // True when something visible changed since the last TakeChanged.
  bool TakeChanged();

  void OnKey(DialogKey key);
  void OnMouseMove(int x, int y);
  void OnMouseDown(int x, int y);
  void OnMouseUp(int x, int y);
  // The caption's close box, or the window's own close request.
  void Close();

 private:
  int HitTest(int x, int y) const;
  void MoveFocus(int step);
  void Activate(int index);
  void Layout(const TextMeasure& measure);

  DialogSpec desc_;
  Rect frame_, caption_, close_, icon_, text_;
  std::vector<std::string> lines_;
  std::vector<Rect> buttons_;
  int focus_ = 0, hover_ = kNothing, pressed_ = kNothing, answer_ = 0;
  bool changed_ = true;
};

// Splits UTF-8 text at '\n' and wraps lines wider than maxWidth: after the
// last space when the line has one, else between characters (Japanese text).
std::vector<std::string> WrapText(const std::string& utf8, int maxWidth,
                                  const std::function<int(const std::string&)>& width);

}  // namespace platform
