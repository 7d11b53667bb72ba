#include "engine/extras/screen.h"

#include <cstring>

#include "engine/core/input.h"
#include "engine/core/process.h"
#include "engine/extras/navigation.h"
#include "engine/graphics/gdi.h"
#include "engine/graphics/picture.h"
#include "engine/graphics/surface.h"
#include "engine/script/command.h"
#include "platform/clock.h"
#include "platform/trace.h"
#include "platform/window.h"

namespace qv {

constexpr int kScreenW = 800, kScreenH = 600;

void CopyScreen(int dst, int src) { BitBlt(g_pictures[dst].dc, 0, 0, kScreenW, kScreenH, g_pictures[src].dc, 0, 0); }

void CopyScreenRect(int dst, int src, const ScreenRect& r) {
  BitBlt(g_pictures[dst].dc, r.x, r.y, r.w, r.h, g_pictures[src].dc, r.x, r.y);
}

void CopyScreenRectFrom(int dst, const ScreenRect& r, int src, int sx, int sy) {
  BitBlt(g_pictures[dst].dc, r.x, r.y, r.w, r.h, g_pictures[src].dc, sx, sy);
}

void HighlightItem(const ScreenRect& r) {
  CopyScreen(kSceneSurface, 2);
  CopyScreenRect(kSceneSurface, 3, r);
}

void LoadScreenPicture(const char* name, int n) {
  LoadPicture(name, g_pictures[n]);
}

bool Hovered(uint32_t window, const ScreenRect& r) { return IsCursorIn(window, r.x, r.y, r.x + r.w, r.y + r.h) != 0; }
bool Confirmed(const ScreenRect& r) {
  const bool click = TakeClickIn(r.x, r.y, r.x + r.w, r.y + r.h) != 0;
  const bool enter = TakeKey(platform::kVkReturn) != 0;
  return click || enter;
}

int TakeArrow() {
  if (TakeKey(platform::kVkDown)) return kNavDown;
  if (TakeKey(platform::kVkUp)) return kNavUp;
  if (TakeKey(platform::kVkRight)) return kNavRight;
  if (TakeKey(platform::kVkLeft)) return kNavLeft;
  return -1;
}

namespace {
constexpr ScreenRect kPageButtons[3] = {{350, 545, 100, 35}, {480, 545, 100, 35}, {680, 545, 100, 35}};
}

int PageButtonPass(uint32_t window, int* selection, int first, bool firstPage, bool lastPage) {
  for (int b = kPreviousPage; b <= kBackButton; ++b) {
    if ((b == kPreviousPage && firstPage) || (b == kNextPage && lastPage)) continue;
    const ScreenRect& r = kPageButtons[b];
    if (!Hovered(window, r) && first + b != *selection) continue;
    HighlightItem(r);
    *selection = first + b;
    if (!Confirmed(r)) continue;
    CopyScreen(kSceneSurface, 2);
    return b;
  }
  return kNoPageButton;
}

void AnnounceScreen(const ScreenLoop& loop) { platform::SetInputWait("screen", loop.detail); }

// A pass runs every millisecond or so: the window is only sent a frame that changed.
void PresentIfChanged(ScreenLoop* loop) {
  const Surface& display = g_pictures[kDisplaySurface];
  const Surface& scene = g_pictures[kSceneSurface];
  const size_t bytes = static_cast<size_t>(kScreenW) * kScreenH * 2;
  if (loop->presented && std::memcmp(display.pixels, scene.pixels, bytes) == 0) return;
  CopyScreen(kDisplaySurface, kSceneSurface);
  Present(0, 0, kScreenW, kScreenH, display, 0, 0);
  loop->presented = true;
}

int EndScreenPass(ScreenLoop* loop) {
  if (!WaitStep(1)) return 0;
  PresentIfChanged(loop);
  const bool nothingNew = loop->waits == platform::InputWaitSequence() && platform::WakeCount() == loop->seen;
  if (nothingNew) {
    // the next passes would draw what this one drew and take nothing
    SleepUntilWokenOrStopping(IsKeyDown(platform::kVkControl) ? 4 : 1, loop->seen, platform::kNoDeadline);
    if (g_stopRequest.load()) return 0;
  }
  loop->seen = platform::WakeCount();
  loop->waits = platform::InputWaitSequence();
  return 1;
}

void EndScreen() { platform::SetInputWait(nullptr); }

}  // namespace qv
