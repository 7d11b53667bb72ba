// Message boxes and dialogs inside the game window. The thread that opens a
// box waits for its answer (the main thread keeps pumping meanwhile); the
// main thread shows one box at a time and gives it the player's input.
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/clock.h"
#include "platform/dialog_render.h"
#include "platform/dialogs.h"
#include "platform/sdl/sdl_state.h"
#include "platform/signals.h"

namespace platform::sdl {

namespace {

constexpr uint32_t kWaitStepMs = 10;
// A waiting box gives up when the main thread has stopped pumping this long
// (it is shutting down and will never show it).
constexpr uint32_t kMainThreadGoneMs = 5000;

struct Request {
  DialogSpec desc;
  std::atomic<int> answer{0};
};

std::mutex g_mutex;
std::deque<std::shared_ptr<Request>> g_queue;  // the first one is shown
std::shared_ptr<Request> g_shown;              // main thread
std::unique_ptr<DialogBox> g_box;              // main thread
std::unique_ptr<DialogPainter> g_painter;      // main thread
DialogPicture g_picture;
Rect g_lastArea;
bool g_overlayChanged = false;

void Report(const DialogSpec& desc) {
  std::fprintf(stderr, "%s: %s\n", desc.caption.c_str(), desc.text.c_str());
}

// Before the game window exists or after it has gone: a window of the box's
// own, or the desktop's box when none can be made.
int DesktopBox(const DialogSpec& desc, bool errorReported) {
  if (!errorReported) Report(desc);
  if (!OnMainThread()) return desc.cancelId;
  int answer = 0;
  if (ShowBoxInOwnWindow(desc, &answer)) return answer;
  std::vector<SDL_MessageBoxButtonData> buttons;
  for (size_t i = 0; i < desc.buttons.size(); ++i) {
    uint32_t flags = 0;
    if (static_cast<int>(i) == desc.defaultButton) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    if (desc.buttons[i].id == desc.cancelId) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    buttons.push_back(SDL_MessageBoxButtonData{flags, desc.buttons[i].id, desc.buttons[i].label.c_str()});
  }
  uint32_t kind = desc.icon == DialogIcon::kError     ? SDL_MESSAGEBOX_ERROR
                  : desc.icon == DialogIcon::kWarning ? SDL_MESSAGEBOX_WARNING
                                                      : SDL_MESSAGEBOX_INFORMATION;
  SDL_MessageBoxData data{kind, nullptr, desc.caption.c_str(), desc.text.c_str(), static_cast<int>(buttons.size()),
                          buttons.data(), nullptr};
  int pressed = 0;
  if (SDL_ShowMessageBox(&data, &pressed) != 0 || pressed < 0) return desc.cancelId;
  return pressed;
}

bool Abandon(const std::shared_ptr<Request>& request) {
  std::lock_guard<std::mutex> lock(g_mutex);
  for (auto it = g_queue.begin(); it != g_queue.end(); ++it) {
    if (*it == request) {
      g_queue.erase(it);
      return true;
    }
  }
  return false;
}

}  // namespace

int ShowBox(const DialogSpec& desc, bool errorReported) {
  if (StopSignal()) {  // the game is ending: nobody may be there to answer
    if (!errorReported) Report(desc);
    return desc.cancelId;
  }
  if (!S().windowOpen) return DesktopBox(desc, errorReported);
  auto request = std::make_shared<Request>();
  request->desc = desc;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_queue.push_back(request);
  }
  WakeMainThread();
  bool main = OnMainThread();
  while (!request->answer.load()) {
    if (main && StopSignal()) {
      AbandonAllBoxes();  // answers this one too: the main loop turns the signal into the close
      break;
    }
    if (main) {
      S().lastService.store(Now());
      ActivateNextBox();
      PumpEvents();
      FinishAnsweredBox();
      Render();
      if (request->answer.load()) break;
      platform::RunModalLoopHook();
    } else if (Now() - S().lastService.load() > kMainThreadGoneMs && Abandon(request)) {
      if (!errorReported) Report(desc);
      return desc.cancelId;
    }
    platform::Sleep(kWaitStepMs);
  }
  return request->answer.load();
}

DialogBox* OpenBox() { return g_box.get(); }

void ActivateNextBox() {
  if (g_box) return;
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_queue.empty() || !S().window) return;
  if (!g_painter) g_painter = std::make_unique<DialogPainter>();
  g_shown = g_queue.front();
  g_box = std::make_unique<DialogBox>(g_shown->desc, g_painter->measure());
  ReleaseEverything();  // what was held down is let go before the box takes the input
}

void FinishAnsweredBox() {
  if (!g_box || !g_box->answer()) return;
  int answer = g_box->answer();
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_queue.empty() && g_queue.front() == g_shown) g_queue.pop_front();
  }
  g_box.reset();
  g_shown->answer.store(answer);
  g_shown.reset();
  g_overlayChanged = true;  // the picture comes back where the box was
}

void AbandonAllBoxes() {
  std::deque<std::shared_ptr<Request>> left;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    left.swap(g_queue);
  }
  g_box.reset();
  g_shown.reset();
  g_painter.reset();  // its fonts go back to the font service while it still runs
  g_overlayChanged = false;
  g_lastArea = Rect{};
  for (auto& request : left) {
    Report(request->desc);
    request->answer.store(request->desc.cancelId);
  }
}

void PaintBoxOverlay(bool* changed, Rect* area, const uint16_t** pixels) {
  *pixels = nullptr;
  *area = g_lastArea;
  *changed = g_overlayChanged;
  g_overlayChanged = false;
  if (!g_box) {
    if (*changed) g_lastArea = Rect{};
    return;
  }
  if (g_box->TakeChanged()) {
    g_painter->Paint(*g_box, &g_picture);
    *changed = true;
  }
  g_lastArea = g_picture.at;
  *area = g_picture.at;
  *pixels = g_picture.pixels.data();
}

}  // namespace platform::sdl
