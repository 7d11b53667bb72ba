#include "platform/dialog_box.h"

#include <algorithm>

#include "platform/dialogs.h"
#include "platform/window.h"

namespace platform {

namespace {

constexpr int kBorder = 3;
constexpr int kMargin = 12;
constexpr int kIconSize = 32;
constexpr int kButtonW = 75, kButtonH = 23, kButtonGap = 8, kButtonPadding = 16;
constexpr int kLineGap = 3;
constexpr int kMaxTextWidth = 560;
constexpr int kMinClientWidth = 160;

size_t CodePointLength(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

DialogIcon IconOf(uint32_t flags) {
  switch (flags & 0xF0) {
    case kMbIconError: return DialogIcon::kError;
    case kMbIconQuestion: return DialogIcon::kQuestion;
    case kMbIconWarning: return DialogIcon::kWarning;
    case kMbIconInformation: return DialogIcon::kInformation;
    default: return DialogIcon::kNone;
  }
}

}  // namespace

std::vector<std::string> WrapText(const std::string& utf8, int maxWidth,
                                  const std::function<int(const std::string&)>& width) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < utf8.size();) {
    if (utf8[i] == '\n') {
      lines.push_back(line);
      line.clear();
      ++i;
      continue;
    }
    size_t n = std::min(CodePointLength(static_cast<unsigned char>(utf8[i])), utf8.size() - i);
    std::string next = line + utf8.substr(i, n);
    if (!line.empty() && width(next) > maxWidth) {
      // a line of words breaks after its last space; one word longer than the line, between characters
      size_t space = utf8[i] == ' ' ? line.size() : line.find_last_of(' ');
      if (space != std::string::npos && space > 0) {
        lines.push_back(line.substr(0, space));
        line = utf8[i] == ' ' ? std::string() : line.substr(space + 1) + utf8.substr(i, n);
      } else {
        lines.push_back(line);
        line = utf8.substr(i, n);
      }
    } else {
      line = next;
    }
    i += n;
  }
  lines.push_back(line);
  return lines;
}

DialogSpec MessageBoxSpec(const std::string& text, const std::string& title, uint32_t flags) {
  DialogSpec desc;
  desc.caption = title;
  desc.text = text;
  desc.icon = IconOf(flags);
  if ((flags & 0xF) == kMbOkCancel) {
    desc.buttons = {{kIdOk, "OK"}, {kIdCancel, "キャンセル"}};
    desc.cancelId = kIdCancel;
    desc.defaultButton = (flags & kMbDefButton2) ? 1 : 0;
  } else {
    desc.buttons = {{kIdOk, "OK"}};
    desc.cancelId = kIdOk;  // Escape and the close box answer OK when there is no Cancel
  }
  return desc;
}

DialogBox::DialogBox(DialogSpec desc, const TextMeasure& measure) : desc_(std::move(desc)) {
  if (desc_.buttons.empty()) desc_.buttons.push_back({kIdOk, "OK"});
  focus_ = std::clamp(desc_.defaultButton, 0, static_cast<int>(desc_.buttons.size()) - 1);
  Layout(measure);
}

void DialogBox::Layout(const TextMeasure& m) {
  lines_ = WrapText(desc_.text, kMaxTextWidth, m.width);
  int textW = 0;
  for (const std::string& line : lines_) textW = std::max(textW, m.width(line));
  int lineStep = m.lineHeight + kLineGap;
  int textH = static_cast<int>(lines_.size()) * lineStep - kLineGap;
  bool hasIcon = desc_.icon != DialogIcon::kNone;
  int iconW = hasIcon ? kIconSize + kMargin : 0;
  int bodyH = std::max(textH, hasIcon ? kIconSize : 0);

  std::vector<int> widths;
  int buttonsW = 0;
  for (const DialogButtonSpec& b : desc_.buttons) {
    widths.push_back(std::max(kButtonW, m.width(b.label) + kButtonPadding));
    buttonsW += widths.back();
  }
  buttonsW += kButtonGap * (static_cast<int>(widths.size()) - 1);

  int captionH = std::max(18, m.captionHeight + 6);
  int closeSize = captionH - 4;
  int captionW = m.width(desc_.caption) + closeSize + 16;
  int clientW = std::max({iconW + textW, buttonsW, captionW - 2 * kMargin, kMinClientWidth}) + 2 * kMargin;
  int clientH = kMargin + bodyH + kMargin + kButtonH + kMargin;
  int w = std::min(clientW + 2 * kBorder, kScreenWidth);
  int h = std::min(clientH + captionH + 2 * kBorder, kScreenHeight);

  frame_ = Rect{(kScreenWidth - w) / 2, (kScreenHeight - h) / 2, w, h};
  caption_ = Rect{frame_.x + kBorder, frame_.y + kBorder, w - 2 * kBorder, captionH};
  close_ = Rect{caption_.x + caption_.w - closeSize - 2, caption_.y + 2, closeSize, closeSize};
  int clientX = frame_.x + kBorder, clientY = caption_.y + captionH;
  int contentW = iconW + textW;
  int contentX = clientX + (clientW - contentW) / 2;
  int bodyY = clientY + kMargin;
  icon_ = hasIcon ? Rect{contentX, bodyY, kIconSize, kIconSize} : Rect{};
  text_ = Rect{contentX + iconW, bodyY + (bodyH - textH) / 2, textW, textH};

  int bx = clientX + (clientW - buttonsW) / 2, by = frame_.y + h - kBorder - kMargin - kButtonH;
  buttons_.clear();
  for (int bw : widths) {
    buttons_.push_back(Rect{bx, by, bw, kButtonH});
    bx += bw + kButtonGap;
  }
}

bool DialogBox::TakeChanged() {
  bool was = changed_;
  changed_ = false;
  return was;
}

int DialogBox::HitTest(int x, int y) const {
  if (close_.Contains(x, y)) return kCloseBox;
  for (size_t i = 0; i < buttons_.size(); ++i)
    if (buttons_[i].Contains(x, y)) return static_cast<int>(i);
  return kNothing;
}

void DialogBox::MoveFocus(int step) {
  int n = static_cast<int>(buttons_.size());
  focus_ = ((focus_ + step) % n + n) % n;
  changed_ = true;
}

void DialogBox::Activate(int index) {
  if (answer_) return;
  answer_ = desc_.buttons[index].id;
  changed_ = true;
}

void DialogBox::Close() {
  if (answer_ || !desc_.cancelId) return;
  answer_ = desc_.cancelId;
  changed_ = true;
}

void DialogBox::OnKey(DialogKey key) {
  switch (key) {
    case DialogKey::kEnter:
    case DialogKey::kSpace: Activate(focus_); break;
    case DialogKey::kEscape: Close(); break;
    case DialogKey::kLeft:
    case DialogKey::kUp:
    case DialogKey::kBackTab: MoveFocus(-1); break;
    case DialogKey::kRight:
    case DialogKey::kDown:
    case DialogKey::kTab: MoveFocus(1); break;
    default: break;
  }
}

void DialogBox::OnMouseMove(int x, int y) {
  int hit = HitTest(x, y);
  if (hit != hover_) {
    hover_ = hit;
    changed_ = true;
  }
}

void DialogBox::OnMouseDown(int x, int y) {
  OnMouseMove(x, y);
  pressed_ = hover_;
  if (pressed_ >= 0) focus_ = pressed_;
  changed_ = true;
}

void DialogBox::OnMouseUp(int x, int y) {
  OnMouseMove(x, y);
  int was = pressed_;
  pressed_ = kNothing;
  changed_ = true;
  if (was == kNothing || was != hover_) return;  // released elsewhere: nothing happens
  if (was == kCloseBox)
    Close();
  else
    Activate(was);
}

}  // namespace platform
