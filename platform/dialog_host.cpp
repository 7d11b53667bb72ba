#include "platform/dialog_host.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/dialog_paint.h"
#include "platform/dialogs.h"
#include "platform/trace.h"

namespace platform {

struct Dialog {
  Dialog(const DialogResource& t, const DialogUnitsOf& units) : model(t, units) {}
  DialogModel model;
  DialogPicture picture;
  uint64_t painted = 0, traced = 0;
  bool ended = false;
  int result = 0;
  uint32_t timerPeriod = 0, timerLast = 0;
};

namespace {

constexpr uint32_t kStepMs = 10;

std::mutex g_mutex;  // the stack and every dialog's model
std::vector<Dialog*> g_stack;
Rect g_damage;
bool g_damaged = false;
std::atomic<void (*)(const WindowMessage&)> g_messageHook{nullptr};
std::atomic<bool (*)()> g_stopHook{nullptr};

// Kept for the process's life: its fonts must not outlive the font service at exit.
ControlPainter& Painter() {
  static ControlPainter* painter = new ControlPainter;
  return *painter;
}

const char* KindName(ControlKind k) {
  switch (k) {
    case ControlKind::kStatic: return "static";
    case ControlKind::kGroupBox: return "group";
    case ControlKind::kButton: return "button";
    case ControlKind::kRadio: return "radio";
    case ControlKind::kListBox: return "listbox";
    case ControlKind::kTab: return "tab";
    case ControlKind::kPicture: return "picture";
    case ControlKind::kTrackbar: return "trackbar";
  }
  return "static";
}

std::string ControlsJson(const DialogModel& m) {
  nlohmann::json list = nlohmann::json::array();
  for (size_t i = 0; i < m.controls().size(); ++i) {
    if (!m.Visible(static_cast<int>(i))) continue;
    const ControlState& c = m.controls()[i];
    nlohmann::json o;
    o["id"] = c.id;
    o["kind"] = KindName(c.kind);
    o["enabled"] = c.enabled;
    if (static_cast<int>(i) == m.focus()) o["focus"] = true;
    if (c.kind == ControlKind::kRadio) o["checked"] = c.checked;
    if (c.kind == ControlKind::kListBox) {
      o["selected"] = c.selected;
      o["text"] = c.selected >= 0 ? c.items[c.selected] : std::string();
      o["items"] = c.items;
      o["top"] = c.top;
      o["rows"] = m.VisibleLines(c);
    } else if (c.kind == ControlKind::kTrackbar) {
      o["text"] = c.text;
      o["pos"] = c.pos;
      o["min"] = c.rangeMin;
      o["max"] = c.rangeMax;
    } else if (c.kind == ControlKind::kTab) {
      o["selected"] = m.page();
      o["text"] = m.page() >= 0 ? m.pageTitles()[m.page()] : std::string();
    } else {
      o["text"] = c.text;
    }
    list.push_back(std::move(o));
  }
  return list.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Called with g_mutex held.
void TraceIfChanged(Dialog* d) {
  if (d->traced == d->model.version()) return;
  d->traced = d->model.version();
  TraceEvent("dialog").Int("id", d->model.shownId()).Json("controls", ControlsJson(d->model));
}

Dialog* Top() { return g_stack.empty() ? nullptr : g_stack.back(); }

// Declared before the lock: the dialog's loop is woken once the change is made and the lock is free.
struct WakeDialogLoop {
  ~WakeDialogLoop() { NotifyWake(); }
};

// Milliseconds until the dialog's timer is due (0: now).
uint32_t MsUntilTimer(const Dialog& d) {
  if (!d.timerPeriod) return kNoDeadline;
  return MsUntil(d.timerLast + d.timerPeriod);
}

// The main thread's own dialog takes the window's messages itself.
void MainThreadStep(Dialog* d) {
  WindowMessage m;
  for (int k = 0; k < 8 && PeekWindowMessage(&m); ++k) {
    if (m.message == kMsgQuit) {
      PostWindowMessage(m);  // the loop that waits for it ends when the dialog has
      EndDialog(d, 0);
      return;
    }
    if (void (*hook)(const WindowMessage&) = g_messageHook.load()) hook(m);
  }
  RunModalLoopHook();
}

bool IsButton(Dialog* d, int id) {
  std::lock_guard<std::mutex> lock(g_mutex);
  int i = d->model.Find(id);
  return i >= 0 && d->model.controls()[i].kind == ControlKind::kButton;
}

}  // namespace

int DialogRun(const DialogResource& t, DialogProcedure procedure, void* param) {
  ControlPainter& painter = Painter();
  auto d = std::make_unique<Dialog>(t, [&painter](const char* face, int points) { return painter.UnitsOf(face, points); });
  const char* before = CurrentInputWait();
  const int64_t beforeDetail = CurrentInputWaitDetail();
  if (procedure) procedure(d.get(), DialogMessage::kInit, 0, 0, param);
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_stack.push_back(d.get());
    TraceIfChanged(d.get());
  }
  SetInputWait("dialog", d->model.shownId());
  WakeWindowThread();  // the main thread draws it
  bool main = OnWindowThread();
  while (!d->ended) {
    const uint64_t seen = WakeCount();
    bool (*stopping)() = g_stopHook.load();
    if (stopping && stopping()) {
      EndDialog(d.get(), 0);
      break;
    }
    if (main) MainThreadStep(d.get());
    DialogNotice n;
    for (;;) {
      {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (d->ended || !d->model.TakeNotice(&n)) break;
      }
      bool handled = procedure && procedure(d.get(), DialogMessage::kCommand, n.id, n.code, param);
      if (!handled && !procedure && n.code == kNotifyClicked && (n.id == kIdCancelCommand || IsButton(d.get(), n.id)))
        EndDialog(d.get(), n.id);
      if (!d->ended) SetInputWait("dialog", d->model.shownId());
    }
    if (!d->ended && d->timerPeriod && Now() - d->timerLast >= d->timerPeriod) {
      d->timerLast = Now();
      if (procedure) procedure(d.get(), DialogMessage::kTimer, 0, 0, param);
    }
    bool changed;
    {
      std::lock_guard<std::mutex> lock(g_mutex);
      changed = d->painted != d->model.version();
      TraceIfChanged(d.get());
    }
    if (changed) WakeWindowThread();  // to be drawn again
    // another thread's dialog sleeps until its input, its timer or a stop request
    if (!d->ended) main ? Sleep(kStepMs) : SleepUntilWoken(kStepMs, seen, MsUntilTimer(*d));
  }
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_stack.erase(std::find(g_stack.begin(), g_stack.end(), d.get()));
    g_damage = UnionRect(g_damage, d->model.frame());
    g_damaged = true;
  }
  WakeWindowThread();
  TraceEvent("dialog").Int("id", d->model.shownId()).Int("answer", d->result);
  SetInputWait(before, beforeDetail);  // the wait the dialog interrupted, with its message number
  return d->result;
}

void EndDialog(Dialog* d, int result) {
  d->ended = true;
  d->result = result;
}

void DialogSetTimer(Dialog* d, uint32_t periodMs) {
  d->timerPeriod = periodMs;
  d->timerLast = Now();
}

int DialogId(Dialog* d) { return d->model.id(); }

void DialogSetText(Dialog* d, int id, const char* sjis) {
  std::string utf8 = SjisToUtf8(sjis ? sjis : "");
  std::lock_guard<std::mutex> lock(g_mutex);
  d->model.SetText(id, utf8);
}

std::string DialogText(Dialog* d, int id) {
  std::lock_guard<std::mutex> lock(g_mutex);
  return Utf8ToSjis(d->model.Text(id).c_str());
}

void DialogCheck(Dialog* d, int id, bool on) {
  std::lock_guard<std::mutex> lock(g_mutex);
  d->model.SetChecked(id, on);
}

void DialogCheckRadio(Dialog* d, int id) {
  std::lock_guard<std::mutex> lock(g_mutex);
  d->model.CheckRadio(id);
}

bool DialogIsChecked(Dialog* d, int id) {
  std::lock_guard<std::mutex> lock(g_mutex);
  return d->model.IsChecked(id);
}

void DialogEnable(Dialog* d, int id, bool on) {
  std::lock_guard<std::mutex> lock(g_mutex);
  d->model.Enable(id, on);
}

void DialogListReset(Dialog* d, int id) {
  std::lock_guard<std::mutex> lock(g_mutex);
  d->model.ListReset(id);
}

void DialogListAdd(Dialog* d, int id, const char* sjis) {
  std::string utf8 = SjisToUtf8(sjis ? sjis : "");
  std::lock_guard<std::mutex> lock(g_mutex);
  d->model.ListAdd(id, utf8);
}

void DialogListSelect(Dialog* d, int id, int index) {
  std::lock_guard<std::mutex> lock(g_mutex);
  d->model.ListSelect(id, index);
}

int DialogListSelection(Dialog* d, int id) {
  std::lock_guard<std::mutex> lock(g_mutex);
  return d->model.ListSelection(id);
}

int DialogListCount(Dialog* d, int id) {
  std::lock_guard<std::mutex> lock(g_mutex);
  return d->model.ListCount(id);
}

std::string DialogListText(Dialog* d, int id, int index) {
  std::lock_guard<std::mutex> lock(g_mutex);
  return Utf8ToSjis(d->model.ListText(id, index).c_str());
}

int DialogListTop(Dialog* d, int id) {
  std::lock_guard<std::mutex> lock(g_mutex);
  return d->model.ListTop(id);
}

void DialogListSetTop(Dialog* d, int id, int top) {
  std::lock_guard<std::mutex> lock(g_mutex);
  d->model.ListSetTop(id, top);
}

int DialogListVisibleLines(Dialog* d, int id) {
  std::lock_guard<std::mutex> lock(g_mutex);
  return d->model.ListVisibleLines(id);
}

void DialogTrackbarSetRange(Dialog* d, int id, int lo, int hi) {
  std::lock_guard<std::mutex> lock(g_mutex);
  d->model.TrackbarSetRange(id, lo, hi);
}

void DialogTrackbarSetPos(Dialog* d, int id, int pos) {
  std::lock_guard<std::mutex> lock(g_mutex);
  d->model.TrackbarSetPos(id, pos);
}

int DialogTrackbarPos(Dialog* d, int id) {
  std::lock_guard<std::mutex> lock(g_mutex);
  return d->model.TrackbarPos(id);
}

bool DialogIsOpen() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return !g_stack.empty();
}

bool DialogTakeInput(const WindowMessage& m) {
  WakeDialogLoop wake;
  std::lock_guard<std::mutex> lock(g_mutex);
  Dialog* d = Top();
  if (!d) return false;
  DialogModel& model = d->model;
  switch (m.message) {
    case kMsgKeyDown: {
      uint8_t keys[256];
      GetKeyboardState(keys);
      bool shift = keys[kVkShift] & 0x80;
      switch (m.wparam) {
        case kVkReturn: model.OnKey(DialogKey::kEnter); break;
        case kVkEscape: model.OnKey(DialogKey::kEscape); break;
        case kVkSpace: model.OnKey(DialogKey::kSpace); break;
        case kVkTab: model.OnKey(shift ? DialogKey::kBackTab : DialogKey::kTab); break;
        case kVkLeft: model.OnKey(DialogKey::kLeft); break;
        case kVkRight: model.OnKey(DialogKey::kRight); break;
        case kVkUp: model.OnKey(DialogKey::kUp); break;
        case kVkDown: model.OnKey(DialogKey::kDown); break;
        case kVkHome: model.OnKey(DialogKey::kHome); break;
        case kVkEnd: model.OnKey(DialogKey::kEnd); break;
        case kVkPrior: model.OnKey(DialogKey::kPageUp); break;
        case kVkNext: model.OnKey(DialogKey::kPageDown); break;
        default: break;
      }
      return true;
    }
    case kMsgMouseMove: model.OnMouseMove(m.x, m.y); return true;
    case kMsgLButtonDown: model.OnMouseDown(m.x, m.y); return true;
    case kMsgLButtonUp: model.OnMouseUp(m.x, m.y); return false;  // the game sees every release
    case kMsgRButtonDown:
    case kMsgMButtonDown:
    case kMsgCommand: return true;
    case kMsgMouseWheel: model.OnWheel(m.x, m.y, static_cast<int16_t>(m.wparam >> 16) > 0 ? 1 : -1); return true;
    case kMsgClose: return false;
    default: return false;
  }
}

bool DialogSendKey(DialogKey key) {
  WakeDialogLoop wake;
  std::lock_guard<std::mutex> lock(g_mutex);
  if (Dialog* d = Top()) {
    d->model.OnKey(key);
    return true;
  }
  return false;
}

bool DialogPress(int id) {
  WakeDialogLoop wake;
  std::lock_guard<std::mutex> lock(g_mutex);
  Dialog* d = Top();
  return d && d->model.Press(id);
}

bool DialogSelect(int id, int index) {
  WakeDialogLoop wake;
  std::lock_guard<std::mutex> lock(g_mutex);
  Dialog* d = Top();
  return d && d->model.Select(id, index);
}

bool DialogSlide(int id, int pos) {
  std::lock_guard<std::mutex> lock(g_mutex);
  Dialog* d = Top();
  return d && d->model.Slide(id, pos);
}

bool DialogSelectPage(int index) {
  WakeDialogLoop wake;
  std::lock_guard<std::mutex> lock(g_mutex);
  Dialog* d = Top();
  return d && d->model.SelectPage(index);
}

void ComposeDialogs(const Rect& r, uint16_t* rows) {
  std::lock_guard<std::mutex> lock(g_mutex);
  for (Dialog* d : g_stack) {
    if (d->painted != d->model.version()) {
      Painter().Paint(d->model, &d->picture);
      d->painted = d->model.version();
    }
    const Rect& at = d->picture.at;
    Rect over = IntersectRect(r, at);
    for (int y = over.y; y < over.y + over.h; ++y) {
      const uint16_t* src = d->picture.pixels.data() + static_cast<size_t>(at.h - 1 - (y - at.y)) * at.w;
      uint16_t* dst = rows + static_cast<size_t>(y - r.y) * r.w;
      for (int x = over.x; x < over.x + over.w; ++x) dst[x - r.x] = src[x - at.x];
    }
  }
}

bool TakeDialogDamage(Rect* area) {
  std::lock_guard<std::mutex> lock(g_mutex);
  Rect damage = g_damage;
  bool any = g_damaged;
  for (Dialog* d : g_stack)
    if (d->painted != d->model.version()) {
      damage = UnionRect(damage, d->model.frame());
      any = true;
    }
  g_damage = Rect{};
  g_damaged = false;
  *area = damage;
  return any;
}

void SetDialogStopHook(bool (*stopping)()) { g_stopHook = stopping; }

void SetDialogMessageHook(void (*hook)(const WindowMessage& m)) { g_messageHook = hook; }

}  // namespace platform
