#include "platform/dialog_controls.h"

#include <algorithm>

#include "platform/dialogs.h"
#include "platform/window.h"

namespace platform {

namespace {

constexpr int kBorder = 3;
constexpr int kCaptionHeight = 18;
constexpr int kListBorder = 2;
constexpr int kTabInset = 4;

}  // namespace

int DialogUnitsToPixels(int units, int base, int divisor) {
  long long n = static_cast<long long>(units) * base;
  return static_cast<int>(n >= 0 ? (n + divisor / 2) / divisor : -((-n + divisor / 2) / divisor));
}

DialogModel::DialogModel(const DialogResource& t, const DialogUnitsOf& unitsOf) : id_(t.id) {
  caption_ = t.caption ? t.caption : "";
  DialogFontUnits u = unitsOf(t.face ? t.face : "", t.points);
  lineHeight_ = u.lineHeight;
  if (t.baseX > 0) u.cx = t.baseX;
  if (t.baseY > 0) u.cy = t.baseY;
  int clientW = DialogUnitsToPixels(t.w, u.cx, 4), clientH = DialogUnitsToPixels(t.h, u.cy, 8);
  int w = std::min(clientW + 2 * kBorder, kScreenWidth);
  int h = std::min(clientH + kCaptionHeight + 2 * kBorder, kScreenHeight);
  int x = t.x >= 0 ? t.x : (kScreenWidth - w) / 2, y = t.y >= 0 ? t.y : (kScreenHeight - h) / 2;
  frame_ = Rect{std::clamp(x, 0, kScreenWidth - w), std::clamp(y, 0, kScreenHeight - h), w, h};
  captionBar_ = Rect{frame_.x + kBorder, frame_.y + kBorder, w - 2 * kBorder, kCaptionHeight};
  if (t.style & kDlgCloseBox) {
    int size = kCaptionHeight - 4;
    closeBox_ = Rect{captionBar_.x + captionBar_.w - size - 2, captionBar_.y + 2, size, size};
  }
  int clientX = frame_.x + kBorder, clientY = captionBar_.y + kCaptionHeight;
  AddControls(t, u, clientX, clientY, -1);
  for (size_t i = 0; i < controls_.size(); ++i)
    if (controls_[i].kind == ControlKind::kTab && tabControl_ < 0) tabControl_ = static_cast<int>(i);
  if (tabControl_ >= 0) {
    for (int p = 0; p < t.pageCount; ++p) {
      const DialogResource* page = t.pages[p].page;
      pageTitles_.push_back(t.pages[p].title ? t.pages[p].title : "");
      pageIds_.push_back(page ? page->id : 0);
      if (!page) continue;
      Rect area = TabDisplay(controls_[tabControl_]);
      AddControls(*page, unitsOf(page->face ? page->face : "", page->points), area.x, area.y, p);
    }
    if (!pageTitles_.empty()) page_ = 0;
  }
  AssignGroups();
  for (size_t i = 0; i < controls_.size() && focus_ < 0; ++i)
    if (TabStop(static_cast<int>(i))) focus_ = static_cast<int>(i);
}

void DialogModel::AddControls(const DialogResource& t, const DialogFontUnits& u, int originX, int originY,
                              int page) {
  for (int i = 0; i < t.controlCount; ++i) {
    const ControlTemplate& ct = t.controls[i];
    ControlState c;
    c.kind = ct.kind;
    c.id = ct.id;
    c.text = ct.text ? ct.text : "";
    c.style = ct.style;
    c.page = page;
    c.dialogId = t.id;
    c.enabled = !(ct.style & kCtlDisabled);
    c.lineHeight = u.lineHeight;
    c.face = t.face ? t.face : "";
    c.points = t.points;
    c.r = Rect{originX + DialogUnitsToPixels(ct.x, u.cx, 4), originY + DialogUnitsToPixels(ct.y, u.cy, 8),
               DialogUnitsToPixels(ct.w, u.cx, 4), DialogUnitsToPixels(ct.h, u.cy, 8)};
    controls_.push_back(c);
  }
}

// A radio button begins a group when it is marked so or follows anything but
// a radio button of the same page.
void DialogModel::AssignGroups() {
  int first = -1;
  for (size_t i = 0; i < controls_.size(); ++i) {
    ControlState& c = controls_[i];
    if (c.kind != ControlKind::kRadio) {
      first = -1;
      continue;
    }
    if (first < 0 || (c.style & kCtlGroup) || controls_[first].page != c.page) first = static_cast<int>(i);
    c.group = first;
  }
}

int DialogModel::shownId() const {
  if (page_ >= 0 && page_ < static_cast<int>(pageIds_.size())) return pageIds_[page_];
  return id_;
}

bool DialogModel::Visible(int index) const {
  const ControlState& c = controls_[index];
  return c.page < 0 || c.page == page_;
}

// Push buttons, lists and the tab control stop the Tab key; of a radio group
// only its checked button does (its first enabled one when none is checked).
bool DialogModel::TabStop(int index) const {
  const ControlState& c = controls_[index];
  if (!Visible(index) || !c.enabled) return false;
  switch (c.kind) {
    case ControlKind::kButton:
    case ControlKind::kListBox:
    case ControlKind::kTrackbar: return true;
    case ControlKind::kTab: return !pageTitles_.empty();
    case ControlKind::kRadio: {
      int firstEnabled = -1;
      for (size_t i = c.group; i < controls_.size() && controls_[i].group == c.group; ++i) {
        if (controls_[i].checked && controls_[i].enabled) return static_cast<int>(i) == index;
        if (firstEnabled < 0 && controls_[i].enabled) firstEnabled = static_cast<int>(i);
      }
      return firstEnabled == index;
    }
    default: return false;
  }
}

void DialogModel::MoveFocus(int step) {
  int n = static_cast<int>(controls_.size());
  if (n == 0) return;
  int at = focus_ < 0 ? (step > 0 ? -1 : 0) : focus_;
  for (int k = 0; k < n; ++k) {
    at = ((at + step) % n + n) % n;
    if (TabStop(at)) {
      FocusControl(at);
      return;
    }
  }
}

void DialogModel::FocusControl(int index) {
  if (focus_ == index) return;
  focus_ = index;
  Changed();
}

void DialogModel::Notify(int id, int code) { notices_.push_back(DialogNotice{id, code}); }

bool DialogModel::TakeNotice(DialogNotice* out) {
  if (notices_.empty()) return false;
  *out = notices_.front();
  notices_.erase(notices_.begin());
  return true;
}

void DialogModel::ChooseRadio(int index) {
  const ControlState& c = controls_[index];
  for (size_t i = c.group; i < controls_.size() && controls_[i].group == c.group; ++i)
    controls_[i].checked = static_cast<int>(i) == index;
  Changed();
}

void DialogModel::Click(int index) {
  ControlState& c = controls_[index];
  if (!c.enabled || !Visible(index)) return;
  if (c.kind == ControlKind::kRadio) ChooseRadio(index);
  if (c.kind == ControlKind::kButton || c.kind == ControlKind::kRadio) {
    FocusControl(index);
    Notify(c.id, kNotifyClicked);
  }
}

// Arrows in a radio group move to the next enabled button, check it and click it.
void DialogModel::MoveInGroup(int index, int step) {
  int group = controls_[index].group;
  std::vector<int> members;
  for (size_t i = group; i < controls_.size() && controls_[i].group == group; ++i)
    if (controls_[i].enabled) members.push_back(static_cast<int>(i));
  if (members.empty()) return;
  auto at = std::find(members.begin(), members.end(), index);
  int pos = at == members.end() ? 0 : static_cast<int>(at - members.begin());
  int n = static_cast<int>(members.size());
  Click(members[((pos + step) % n + n) % n]);
}

void DialogModel::MoveSelection(int index, int to) {
  ControlState& c = controls_[index];
  int count = static_cast<int>(c.items.size());
  if (count == 0) return;
  to = std::clamp(to, 0, count - 1);
  int lines = std::max(VisibleLines(c), 1);
  if (to < c.top) c.top = to;
  if (to >= c.top + lines) c.top = to - lines + 1;
  bool moved = to != c.selected;
  c.selected = to;
  Changed();
  if (moved) Notify(c.id, kNotifySelChange);
}

void DialogModel::Scroll(int index, int lines) {
  ControlState& c = controls_[index];
  int most = std::max(0, static_cast<int>(c.items.size()) - VisibleLines(c));
  int top = std::clamp(c.top + lines, 0, most);
  if (top == c.top) return;
  c.top = top;
  Changed();
}

void DialogModel::ShowPage(int page, bool notify) {
  if (page < 0 || page >= static_cast<int>(pageTitles_.size()) || page == page_) return;
  page_ = page;
  if (focus_ >= 0 && !Visible(focus_)) focus_ = tabControl_;
  Changed();
  if (notify) Notify(controls_[tabControl_].id, kNotifyPageChange);
}

void DialogModel::OnKey(DialogKey key) {
  if (key == DialogKey::kEscape) {
    Notify(kIdCancelCommand, kNotifyClicked);
    return;
  }
  if (key == DialogKey::kTab || key == DialogKey::kBackTab) {
    MoveFocus(key == DialogKey::kTab ? 1 : -1);
    return;
  }
  const ControlState* c = focus_ >= 0 ? &controls_[focus_] : nullptr;
  if (key == DialogKey::kEnter) {
    if (c && c->kind == ControlKind::kButton) {
      Click(focus_);
      return;
    }
    for (size_t i = 0; i < controls_.size(); ++i)
      if (controls_[i].kind == ControlKind::kButton && (controls_[i].style & kCtlDefault) && Visible(static_cast<int>(i))) {
        Click(static_cast<int>(i));
        return;
      }
    int ok = Find(kIdOk);
    if (ok >= 0 && controls_[ok].kind == ControlKind::kButton) Click(ok);
    return;
  }
  if (!c) return;
  bool back = key == DialogKey::kLeft || key == DialogKey::kUp;
  bool forth = key == DialogKey::kRight || key == DialogKey::kDown;
  switch (c->kind) {
    case ControlKind::kButton:
      if (key == DialogKey::kSpace) Click(focus_);
      else if (back || forth) MoveFocus(back ? -1 : 1);
      return;
    case ControlKind::kRadio:
      if (key == DialogKey::kSpace) Click(focus_);
      else if (back || forth) MoveInGroup(focus_, back ? -1 : 1);
      return;
    case ControlKind::kListBox: {
      int lines = std::max(VisibleLines(*c), 1), sel = c->selected;
      if ((c->style & kCtlTreeKeys) && (key == DialogKey::kLeft || key == DialogKey::kRight)) {
        Notify(c->id, key == DialogKey::kLeft ? kNotifyLeft : kNotifyRight);
        return;
      }
      switch (key) {
        case DialogKey::kUp:
        case DialogKey::kLeft: MoveSelection(focus_, sel < 0 ? 0 : sel - 1); break;
        case DialogKey::kDown:
        case DialogKey::kRight: MoveSelection(focus_, sel + 1); break;
        case DialogKey::kHome: MoveSelection(focus_, 0); break;
        case DialogKey::kEnd: MoveSelection(focus_, static_cast<int>(c->items.size()) - 1); break;
        case DialogKey::kPageUp: MoveSelection(focus_, (sel < 0 ? 0 : sel) - (lines - 1)); break;
        case DialogKey::kPageDown: MoveSelection(focus_, (sel < 0 ? 0 : sel) + (lines - 1)); break;
        default: break;
      }
      return;
    }
    case ControlKind::kTab:
      if (key == DialogKey::kLeft || key == DialogKey::kRight) ShowPage(page_ + (back ? -1 : 1), true);
      return;
    case ControlKind::kTrackbar:
      switch (key) {
        case DialogKey::kLeft:
        case DialogKey::kUp: MoveTrackbar(focus_, c->pos - c->lineSize); break;
        case DialogKey::kRight:
        case DialogKey::kDown: MoveTrackbar(focus_, c->pos + c->lineSize); break;
        case DialogKey::kPageUp: MoveTrackbar(focus_, c->pos - c->pageSize); break;
        case DialogKey::kPageDown: MoveTrackbar(focus_, c->pos + c->pageSize); break;
        case DialogKey::kHome: MoveTrackbar(focus_, c->rangeMin); break;
        case DialogKey::kEnd: MoveTrackbar(focus_, c->rangeMax); break;
        default: break;
      }
      return;
    default: return;
  }
}

// The thumb runs between the channel's ends, its centre on the position.
Rect DialogModel::TrackChannel(const ControlState& c) const {
  int half = kTrackThumbWidth / 2;
  int thumbH = std::clamp(c.r.h - 6, 8, 21);
  int cy = c.r.y + 2 + (thumbH - 4) / 2;
  return Rect{c.r.x + 2 + half, cy - 2, std::max(1, c.r.w - 5 - 2 * half), 4};
}

Rect DialogModel::TrackThumb(const ControlState& c) const {
  Rect ch = TrackChannel(c);
  int span = std::max(c.rangeMax - c.rangeMin, 1);
  int centre = ch.x + static_cast<int>(static_cast<long long>(c.pos - c.rangeMin) * (ch.w - 1) / span);
  return Rect{centre - kTrackThumbWidth / 2, c.r.y + 2, kTrackThumbWidth, std::clamp(c.r.h - 6, 8, 21)};
}

int DialogModel::TrackPosAt(const ControlState& c, int x) const {
  Rect ch = TrackChannel(c);
  int span = c.rangeMax - c.rangeMin;
  if (ch.w <= 1 || span <= 0) return c.rangeMin;
  long long n = static_cast<long long>(x - ch.x) * span;
  int d = ch.w - 1;
  int step = static_cast<int>(n >= 0 ? (n + d / 2) / d : -((-n + d / 2) / d));
  return std::clamp(c.rangeMin + step, c.rangeMin, c.rangeMax);
}

void DialogModel::MoveTrackbar(int index, int pos) {
  ControlState& c = controls_[index];
  pos = std::clamp(pos, c.rangeMin, c.rangeMax);
  if (pos == c.pos) return;
  c.pos = pos;
  Changed();
  Notify(c.id, kNotifyPosChange);
}

Rect DialogModel::ScrollBar(const ControlState& c) const {
  if (!(c.style & kCtlVScroll)) return Rect{};
  int b = (c.style & kCtlBorder) ? kListBorder : 0;
  return Rect{c.r.x + c.r.w - b - kScrollBarWidth, c.r.y + b, kScrollBarWidth, c.r.h - 2 * b};
}

Rect DialogModel::ListTextArea(const ControlState& c) const {
  int b = (c.style & kCtlBorder) ? kListBorder : 0;
  int bar = (c.style & kCtlVScroll) ? kScrollBarWidth : 0;
  return Rect{c.r.x + b, c.r.y + b, std::max(0, c.r.w - 2 * b - bar), std::max(0, c.r.h - 2 * b)};
}

int DialogModel::VisibleLines(const ControlState& c) const {
  return ListTextArea(c).h / std::max(c.lineHeight, 1);
}

Rect DialogModel::Thumb(const ControlState& c) const {
  Rect bar = ScrollBar(c);
  int track = bar.h - 2 * kScrollBarWidth;
  int count = static_cast<int>(c.items.size()), lines = VisibleLines(c);
  if (bar.w == 0 || track <= 8 || count <= lines) return Rect{};
  int h = std::max(8, track * lines / count);
  int most = count - lines;
  int y = bar.y + kScrollBarWidth + (track - h) * std::min(c.top, most) / most;
  return Rect{bar.x, y, bar.w, h};
}

Rect DialogModel::TabHeader(const ControlState& tab, int page) const {
  int x = tab.r.x + 2;
  for (int p = 0; p < page; ++p) x += static_cast<int>(pageTitles_[p].size()) * 4 + 24;
  int w = static_cast<int>(pageTitles_[page].size()) * 4 + 24;
  return Rect{x, tab.r.y, w, TabHeaderHeight()};
}

Rect DialogModel::TabDisplay(const ControlState& tab) const {
  int top = TabHeaderHeight();
  return Rect{tab.r.x + kTabInset, tab.r.y + top + kTabInset, std::max(0, tab.r.w - 2 * kTabInset),
              std::max(0, tab.r.h - top - 2 * kTabInset)};
}

DialogHit DialogModel::HitTest(int x, int y, int* index, int* detail) const {
  *index = -1;
  *detail = 0;
  if (closeBox_.Contains(x, y)) return DialogHit::kCloseBox;
  // the last control drawn lies on top: pages come after the frame's own controls
  for (int i = static_cast<int>(controls_.size()) - 1; i >= 0; --i) {
    const ControlState& c = controls_[i];
    if (!Visible(i) || !c.enabled) continue;
    if (c.kind == ControlKind::kTab) {
      for (int p = 0; p < static_cast<int>(pageTitles_.size()); ++p)
        if (TabHeader(c, p).Contains(x, y)) {
          *index = i;
          *detail = p;
          return DialogHit::kTab;
        }
      continue;
    }
    if (!c.r.Contains(x, y)) continue;
    if (c.kind == ControlKind::kTrackbar) {
      *index = i;
      Rect thumb = TrackThumb(c);
      if (thumb.Contains(x, y)) return DialogHit::kTrackThumb;
      return x < thumb.x ? DialogHit::kTrackBefore : DialogHit::kTrackAfter;
    }
    if (c.kind == ControlKind::kButton || c.kind == ControlKind::kRadio) {
      *index = i;
      return DialogHit::kControl;
    }
    if (c.kind != ControlKind::kListBox) continue;
    *index = i;
    Rect bar = ScrollBar(c);
    if (bar.Contains(x, y)) {
      Rect thumb = Thumb(c);
      if (y < bar.y + kScrollBarWidth) return DialogHit::kScrollUp;
      if (y >= bar.y + bar.h - kScrollBarWidth) return DialogHit::kScrollDown;
      if (thumb.h == 0 || thumb.Contains(x, y)) return DialogHit::kThumb;
      return y < thumb.y ? DialogHit::kPageUp : DialogHit::kPageDown;
    }
    Rect text = ListTextArea(c);
    *detail = text.Contains(x, y) ? c.top + (y - text.y) / std::max(c.lineHeight, 1) : -1;
    return DialogHit::kControl;
  }
  return DialogHit::kNothing;
}

void DialogModel::OnMouseDown(int x, int y) {
  int index, detail;
  DialogHit hit = HitTest(x, y, &index, &detail);
  if (hit == DialogHit::kCloseBox) {
    closePressed_ = true;
    Changed();
    return;
  }
  if (index < 0) return;
  ControlState& c = controls_[index];
  int lines = std::max(VisibleLines(c), 1);
  switch (hit) {
    case DialogHit::kTab:
      FocusControl(index);
      ShowPage(detail, true);
      return;
    case DialogHit::kScrollUp: Scroll(index, -1); return;
    case DialogHit::kScrollDown: Scroll(index, 1); return;
    case DialogHit::kPageUp: Scroll(index, -lines); return;
    case DialogHit::kPageDown: Scroll(index, lines); return;
    case DialogHit::kThumb: return;
    case DialogHit::kTrackThumb:
      FocusControl(index);
      dragging_ = index;
      dragOffset_ = x - (TrackThumb(c).x + kTrackThumbWidth / 2);
      Changed();
      return;
    case DialogHit::kTrackBefore:
    case DialogHit::kTrackAfter:  // a page towards the click, as the desktop's trackbar does
      FocusControl(index);
      MoveTrackbar(index, c.pos + (hit == DialogHit::kTrackBefore ? -c.pageSize : c.pageSize));
      return;
    default: break;
  }
  if (c.kind == ControlKind::kListBox) {
    FocusControl(index);
    if (detail >= 0 && detail < static_cast<int>(c.items.size())) MoveSelection(index, detail);
    return;
  }
  pressed_ = index;
  pressedInside_ = true;
  if (c.kind == ControlKind::kButton) FocusControl(index);
  Changed();
}

void DialogModel::OnMouseMove(int x, int y) {
  if (dragging_ >= 0) {
    MoveTrackbar(dragging_, TrackPosAt(controls_[dragging_], x - dragOffset_));
    return;
  }
  if (pressed_ >= 0) {
    bool inside = controls_[pressed_].r.Contains(x, y);
    if (inside != pressedInside_) {
      pressedInside_ = inside;
      Changed();
    }
  }
}

void DialogModel::OnMouseUp(int x, int y) {
  if (dragging_ >= 0) {
    MoveTrackbar(dragging_, TrackPosAt(controls_[dragging_], x - dragOffset_));
    dragging_ = -1;
    Changed();
    return;
  }
  if (closePressed_) {
    closePressed_ = false;
    Changed();
    if (closeBox_.Contains(x, y)) Close();
    return;
  }
  if (pressed_ < 0) return;
  int was = pressed_;
  pressed_ = -1;
  Changed();
  if (controls_[was].r.Contains(x, y)) Click(was);  // released elsewhere: nothing happens
}

void DialogModel::OnWheel(int x, int y, int notches) {
  int index = -1;
  for (size_t i = 0; i < controls_.size(); ++i)
    if (controls_[i].kind == ControlKind::kListBox && Visible(static_cast<int>(i)) && controls_[i].r.Contains(x, y))
      index = static_cast<int>(i);
  if (index < 0 && focus_ >= 0 && controls_[focus_].kind == ControlKind::kListBox) index = focus_;
  if (index >= 0) Scroll(index, -notches * kListWheelLines);
}

void DialogModel::Close() {
  if (closeBox_.w > 0) Notify(kIdCancelCommand, kNotifyClicked);
}

bool DialogModel::Press(int id) {
  int index = Find(id);
  if (index < 0 || !controls_[index].enabled || !Visible(index)) return false;
  ControlKind k = controls_[index].kind;
  if (k != ControlKind::kButton && k != ControlKind::kRadio) return false;
  Click(index);
  return true;
}

bool DialogModel::Select(int id, int index) {
  int at = Find(id);
  if (at < 0 || !Visible(at)) return false;
  ControlState& c = controls_[at];
  if (c.kind == ControlKind::kListBox) {
    if (index < 0 || index >= static_cast<int>(c.items.size())) return false;
    FocusControl(at);
    MoveSelection(at, index);
    return true;
  }
  if (c.kind != ControlKind::kRadio) return false;
  int k = 0;
  for (size_t i = c.group; i < controls_.size() && controls_[i].group == c.group; ++i, ++k)
    if (k == index) {
      if (!controls_[i].enabled) return false;
      Click(static_cast<int>(i));
      return true;
    }
  return false;
}

bool DialogModel::SelectPage(int index) {
  if (tabControl_ < 0 || index < 0 || index >= static_cast<int>(pageTitles_.size())) return false;
  ShowPage(index, true);
  return true;
}

bool DialogModel::Slide(int id, int pos) {
  int at = Find(id);
  if (at < 0 || !Visible(at) || !controls_[at].enabled || controls_[at].kind != ControlKind::kTrackbar) return false;
  FocusControl(at);
  MoveTrackbar(at, pos);
  return true;
}

void DialogModel::TrackbarSetRange(int id, int lo, int hi) {
  int i = Find(id);
  if (i < 0 || controls_[i].kind != ControlKind::kTrackbar || hi < lo) return;
  ControlState& c = controls_[i];
  c.rangeMin = lo;
  c.rangeMax = hi;
  c.pos = std::clamp(c.pos, lo, hi);
  Changed();
}

void DialogModel::TrackbarSetPos(int id, int pos) {
  int i = Find(id);
  if (i < 0 || controls_[i].kind != ControlKind::kTrackbar) return;
  ControlState& c = controls_[i];
  pos = std::clamp(pos, c.rangeMin, c.rangeMax);
  if (pos == c.pos) return;
  c.pos = pos;
  Changed();
}

int DialogModel::TrackbarPos(int id) const {
  int i = Find(id);
  return i >= 0 && controls_[i].kind == ControlKind::kTrackbar ? controls_[i].pos : 0;
}

int DialogModel::ListTop(int id) const {
  int i = Find(id);
  return i < 0 ? 0 : controls_[i].top;
}

void DialogModel::ListSetTop(int id, int top) {
  int i = Find(id);
  if (i < 0 || controls_[i].kind != ControlKind::kListBox) return;
  Scroll(i, top - controls_[i].top);
}

int DialogModel::ListVisibleLines(int id) const {
  int i = Find(id);
  return i < 0 || controls_[i].kind != ControlKind::kListBox ? 0 : VisibleLines(controls_[i]);
}

int DialogModel::Find(int id) const {
  if (id < 0) return -1;
  // the page on show first: two pages may use the same id
  for (size_t i = 0; i < controls_.size(); ++i)
    if (controls_[i].id == id && controls_[i].page == page_ && page_ >= 0) return static_cast<int>(i);
  for (size_t i = 0; i < controls_.size(); ++i)
    if (controls_[i].id == id) return static_cast<int>(i);
  return -1;
}

void DialogModel::SetText(int id, const std::string& utf8) {
  int i = Find(id);
  if (i < 0 || controls_[i].text == utf8) return;
  controls_[i].text = utf8;
  Changed();
}

std::string DialogModel::Text(int id) const {
  int i = Find(id);
  return i < 0 ? std::string() : controls_[i].text;
}

void DialogModel::SetChecked(int id, bool on) {
  int i = Find(id);
  if (i < 0 || controls_[i].checked == on) return;
  controls_[i].checked = on;
  Changed();
}

void DialogModel::CheckRadio(int id) {
  int i = Find(id);
  if (i < 0) return;
  if (controls_[i].kind == ControlKind::kRadio)
    ChooseRadio(i);
  else
    SetChecked(id, true);
}

bool DialogModel::IsChecked(int id) const {
  int i = Find(id);
  return i >= 0 && controls_[i].checked;
}

void DialogModel::Enable(int id, bool on) {
  int i = Find(id);
  if (i < 0 || controls_[i].enabled == on) return;
  controls_[i].enabled = on;
  if (!on && focus_ == i) MoveFocus(1);
  Changed();
}

void DialogModel::ListReset(int id) {
  int i = Find(id);
  if (i < 0) return;
  controls_[i].items.clear();
  controls_[i].selected = -1;
  controls_[i].top = 0;
  Changed();
}

void DialogModel::ListAdd(int id, const std::string& utf8) {
  int i = Find(id);
  if (i < 0) return;
  controls_[i].items.push_back(utf8);
  Changed();
}

void DialogModel::ListSelect(int id, int index) {
  int i = Find(id);
  if (i < 0) return;
  ControlState& c = controls_[i];
  if (index < 0 || index >= static_cast<int>(c.items.size())) {
    c.selected = -1;
    Changed();
    return;
  }
  int lines = std::max(VisibleLines(c), 1);
  c.selected = index;
  if (index < c.top) c.top = index;
  if (index >= c.top + lines) c.top = index - lines + 1;
  Changed();
}

int DialogModel::ListSelection(int id) const {
  int i = Find(id);
  return i < 0 ? -1 : controls_[i].selected;
}

int DialogModel::ListCount(int id) const {
  int i = Find(id);
  return i < 0 ? 0 : static_cast<int>(controls_[i].items.size());
}

std::string DialogModel::ListText(int id, int index) const {
  int i = Find(id);
  if (i < 0 || index < 0 || index >= static_cast<int>(controls_[i].items.size())) return std::string();
  return controls_[i].items[index];
}

}  // namespace platform
