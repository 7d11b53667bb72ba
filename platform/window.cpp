#include "platform/window.h"

#include <png.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/dialog_host.h"
#include "platform/movie.h"
#include "platform/trace.h"

namespace platform {

namespace {

std::mutex g_queueMutex;
std::deque<WindowMessage> g_posted;
uint8_t g_keys[256];
std::atomic<int> g_cursorX{0}, g_cursorY{0};
std::mutex g_imageMutex;
uint16_t g_backing[kScreenWidth * kScreenHeight];  // bottom-up rows, like the surfaces
std::atomic<bool> g_tracePresents{false};
Backend* g_backend = nullptr;
uint32_t g_timerPeriod = 0;
uint32_t g_timerLast = 0;
bool (*g_timerActs)() = nullptr;
int g_messageX = 0, g_messageY = 0;
std::atomic<bool> g_displayChanged{false};
std::mutex g_placementMutex;
WindowPlacement g_placement;
std::atomic<std::thread::id> g_windowThread{};
std::mutex g_coverMutex;
std::vector<uint32_t> g_cover;  // top row first; empty while no cover is shown

void DesktopSize(int* w, int* h) {
  if (g_backend && g_backend->desktopSize) {
    g_backend->desktopSize(w, h);
  } else {
    *w = g_backend ? g_backend->screenWidth : 1024;
    *h = g_backend ? g_backend->screenHeight : 768;
  }
}

void PostDisplayChange(int w, int h) {
  WindowMessage m;
  m.message = kMsgDisplayChange;
  m.wparam = static_cast<uint32_t>(ScreenBitsPerPixel());
  m.lparam = static_cast<int32_t>((w & 0xFFFF) | ((h & 0xFFFF) << 16));
  PostWindowMessage(m);
}

// The tables are read by other threads while the main thread writes them:
// each byte is read and written whole (relaxed atomics, as plain byte stores were).
uint8_t LoadKey(const uint8_t& b) { return std::atomic_ref<const uint8_t>(b).load(std::memory_order_relaxed); }
void StoreKey(uint8_t& b, uint8_t v) { std::atomic_ref<uint8_t>(b).store(v, std::memory_order_relaxed); }

void TrackKeyState(const WindowMessage& m) {
  auto set = [](int vk, bool down) { StoreKey(g_keys[vk & 0xFF], down ? 0x80 : 0); };
  switch (m.message) {
    case kMsgKeyDown: set(m.wparam, true); break;
    case kMsgKeyUp: set(m.wparam, false); break;
    case kMsgLButtonDown: set(kVkLButton, true); break;
    case kMsgLButtonUp: set(kVkLButton, false); break;
    case kMsgRButtonDown: set(kVkRButton, true); break;
    case kMsgRButtonUp: set(kVkRButton, false); break;
    case kMsgMButtonDown: set(kVkMButton, true); break;
    case kMsgMButtonUp: set(kVkMButton, false); break;
    default: break;
  }
}

}  // namespace

void SetBackend(Backend* backend) { g_backend = backend; }
Backend* CurrentBackend() { return g_backend; }

void SetCursorPosition(int x, int y) {
  const bool sameX = g_cursorX.exchange(x) == x, sameY = g_cursorY.exchange(y) == y;
  if (sameX && sameY) return;
  NotifyWake();  // the pointer's place lights the buttons of a waiting menu
}

bool OnWindowThread() { return g_windowThread.load() == std::this_thread::get_id(); }

bool PeekWindowMessage(WindowMessage* out) {
  g_windowThread.store(std::this_thread::get_id());
  ServeMovieFrame();
  if (g_backend && g_backend->service) g_backend->service();
  {
    std::lock_guard<std::mutex> lock(g_queueMutex);
    if (!g_posted.empty()) {
      *out = g_posted.front();
      g_posted.pop_front();
      TrackKeyState(*out);
      GetCursorPos(&g_messageX, &g_messageY);
      return true;
    }
  }
  if (g_backend && g_backend->pollInput && g_backend->pollInput(out)) {
    if (!g_backend->tracksCursor && out->message >= kMsgMouseMove && out->message <= kMsgMButtonUp)
      SetCursorPosition(out->x, out->y);
    TrackKeyState(*out);
    g_messageX = out->x;
    g_messageY = out->y;
    return !DialogTakeInput(*out);  // while a dialog is open, the input is its own
  }
  if (g_timerPeriod && Now() - g_timerLast >= g_timerPeriod) {
    g_timerLast = Now();
    *out = WindowMessage{};
    out->message = kMsgTimer;
    out->wparam = 1;
    GetCursorPos(&g_messageX, &g_messageY);
    return true;
  }
  return false;
}

void GetMessagePos(int* x, int* y) {
  *x = g_messageX;
  *y = g_messageY;
}

void SetWindowTimer(uint32_t periodMs) {
  g_timerPeriod = periodMs;
  g_timerLast = Now();
  NotifyWindowWake();
}

uint32_t MsUntilWindowTimer() {
  if (!g_timerPeriod) return kNoDeadline;
  return MsUntil(g_timerLast + g_timerPeriod);
}

void PostWindowMessage(const WindowMessage& m) {
  {
    std::lock_guard<std::mutex> lock(g_queueMutex);
    g_posted.push_back(m);
  }
  WakeWindowThread();
}

bool CanRestForMessages() { return !IsSimulatedClock() && g_backend && g_backend->waitForInput; }

void RestForMessages(uint32_t ms) {
  {
    std::lock_guard<std::mutex> lock(g_queueMutex);
    if (!g_posted.empty()) return;
  }
  if (CanRestForMessages())
    g_backend->waitForInput(ms);
  else
    Sleep(ms);
}

void WakeWindowThread() {
  NotifyWindowWake();
  if (g_backend && g_backend->wake) g_backend->wake();
}

uint32_t MsUntilWindowInput() {
  if (!IsSimulatedClock() || !g_backend || !g_backend->msUntilInput || g_backend->service) return 0;
  if (MovieOpenNow()) return 0;  // its frames are served at every look
  {
    std::lock_guard<std::mutex> lock(g_queueMutex);
    if (!g_posted.empty()) return 0;
  }
  return g_backend->msUntilInput();
}

void SetWindowTimerActs(bool (*acts)()) { g_timerActs = acts; }

bool WindowTimerPassSleeps(uint32_t now) {
  if (!g_timerPeriod || now - g_timerLast < g_timerPeriod) return true;
  if (!g_timerActs || g_timerActs()) return false;
  g_timerLast = now;  // taken, as PeekWindowMessage takes it
  return true;
}

void GetKeyboardState(uint8_t table[256]) {
  for (int vk = 0; vk < 256; ++vk) StoreKey(table[vk], LoadKey(g_keys[vk]));
}

uint8_t ReadKeyState(const uint8_t table[256], int vk) { return LoadKey(table[vk & 0xFF]); }

void GetCursorPos(int* x, int* y) {
  *x = g_cursorX;
  *y = g_cursorY;
}

void ShowCursor(bool show) {
  if (g_backend && g_backend->showCursor) g_backend->showCursor(show);
}

int ScreenWidth() {
  if (g_displayChanged) return kScreenWidth;
  int w, h;
  DesktopSize(&w, &h);
  return w;
}

int ScreenHeight() {
  if (g_displayChanged) return kScreenHeight;
  int w, h;
  DesktopSize(&w, &h);
  return h;
}

int ScreenBitsPerPixel() { return g_backend ? g_backend->bitsPerPixel : 32; }

void OpenMainWindow(const char* sjisTitle) {
  {
    std::lock_guard<std::mutex> lock(g_placementMutex);
    g_placement.open = true;
  }
  if (g_backend && g_backend->openWindow) g_backend->openWindow(SjisToUtf8(sjisTitle ? sjisTitle : ""));
}

void CloseMainWindow() {
  {
    std::lock_guard<std::mutex> lock(g_placementMutex);
    g_placement.open = false;
  }
  if (g_backend && g_backend->closeWindow) g_backend->closeWindow();
}

bool ChangeDisplayTo800x600() {
  if (g_displayChanged) return false;
  int w, h;
  DesktopSize(&w, &h);
  if (w == kScreenWidth && h == kScreenHeight) return false;  // already that mode: nothing changes
  if (g_backend && g_backend->setFullScreen && !g_backend->setFullScreen(true)) return false;
  g_displayChanged = true;
  PostDisplayChange(kScreenWidth, kScreenHeight);
  return true;
}

bool RestoreDisplayMode() {
  if (!g_displayChanged) return false;
  if (g_backend && g_backend->setFullScreen) g_backend->setFullScreen(false);
  g_displayChanged = false;
  int w, h;
  DesktopSize(&w, &h);
  PostDisplayChange(w, h);
  return true;
}

bool IsDisplayChanged() { return g_displayChanged; }

void PlaceMainWindow(bool popup, int x, int y, int w, int h) {
  {
    std::lock_guard<std::mutex> lock(g_placementMutex);
    g_placement.popup = popup;
    g_placement.x = x;
    g_placement.y = y;
    g_placement.w = w;
    g_placement.h = h;
  }
  if (g_backend && g_backend->placeWindow) g_backend->placeWindow(popup, x, y, w, h);
}

WindowPlacement GetWindowPlacement() {
  std::lock_guard<std::mutex> lock(g_placementMutex);
  return g_placement;
}

void RaiseMainWindow() {
  if (g_backend && g_backend->raiseWindow) g_backend->raiseWindow();
}

void SetWindowChoices(const WindowChoices& choices) {
  if (g_backend && g_backend->setWindowChoices) g_backend->setWindowChoices(choices);
}

WindowPlace CurrentWindowPlace() {
  WindowPlace place;
  if (!g_backend || !g_backend->windowPlace || !g_backend->windowPlace(&place)) place.known = false;
  return place;
}

void SetWindowIcon(const std::vector<uint32_t>& argb, int w, int h) {
  if (w <= 0 || h <= 0 || argb.size() != static_cast<size_t>(w) * h) return;
  if (g_backend && g_backend->setIcon) g_backend->setIcon(argb, w, h);
}

void MinimizeMainWindow(bool minimized) {
  TraceEvent("window").Int("minimized", minimized ? 1 : 0);
  if (g_backend && g_backend->minimizeWindow) g_backend->minimizeWindow(minimized);
}

void SetCursorPos(int x, int y) {
  x = std::clamp(x, 0, ScreenWidth() - 1);  // the pointer stays on the screen
  y = std::clamp(y, 0, ScreenHeight() - 1);
  WindowPlacement p = GetWindowPlacement();
  int side = p.popup ? 0 : (p.w - kScreenWidth) / 2;  // a captioned window's frame and caption
  int top = p.popup ? 0 : p.h - kScreenHeight - side;
  int cx = x - p.x - side, cy = y - p.y - top;
  SetCursorPosition(cx, cy);
  if (g_backend && g_backend->warpCursor) g_backend->warpCursor(cx, cy);
}

void CaptureMouse(bool on) {
  if (g_backend && g_backend->captureMouse) g_backend->captureMouse(on);
}

void SetPresentTracing(bool on) { g_tracePresents = on; }

namespace {

// A present's source and rectangles, as the caller gave them.
struct PresentCall {
  const uint16_t* pixels;
  int surfaceWidth, surfaceHeight, x, y, w, h, sx, sy;
  bool operator==(const PresentCall&) const = default;
};
PresentCall g_lastPresent{};  // the last present that copied anything (under g_imageMutex)

void TracePresent(const PresentCall& c) {
  if (g_tracePresents) {
    TraceEvent("present").Int("x", c.x).Int("y", c.y).Int("w", c.w).Int("h", c.h).Int("sx", c.sx).Int("sy", c.sy);
  }
}

// Clips against the source surface, then the client area; false when nothing is left.
bool ClipPresent(PresentCall& c) {
  int &x = c.x, &y = c.y, &w = c.w, &h = c.h, &sx = c.sx, &sy = c.sy;
  if (sx < 0) { x -= sx; w += sx; sx = 0; }
  if (sy < 0) { y -= sy; h += sy; sy = 0; }
  if (sx + w > c.surfaceWidth) w = c.surfaceWidth - sx;
  if (sy + h > c.surfaceHeight) h = c.surfaceHeight - sy;
  if (x < 0) { sx -= x; w += x; x = 0; }
  if (y < 0) { sy -= y; h += y; y = 0; }
  if (x + w > kScreenWidth) w = kScreenWidth - x;
  if (y + h > kScreenHeight) h = kScreenHeight - y;
  return w > 0 && h > 0 && c.pixels;
}

}  // namespace

void PresentToWindow(const uint16_t* pixels, int surfaceWidth, int surfaceHeight, int x, int y, int w, int h,
                     int sx, int sy) {
  const PresentCall call{pixels, surfaceWidth, surfaceHeight, x, y, w, h, sx, sy};
  TracePresent(call);
  PresentCall c = call;
  if (!ClipPresent(c)) return;
  x = c.x, y = c.y, w = c.w, h = c.h, sx = c.sx, sy = c.sy;
  // Only a backend that is told what changed needs the rows compared.
  const bool report = g_backend && g_backend->invalidate;
  int firstChanged = -1, lastChanged = -1;
  {
    std::lock_guard<std::mutex> lock(g_imageMutex);
    g_lastPresent = call;
    size_t bytes = static_cast<size_t>(w) * 2;
    for (int row = 0; row < h; ++row) {
      const uint16_t* src = pixels + static_cast<long>(surfaceHeight - 1 - (sy + row)) * surfaceWidth + sx;
      uint16_t* dst = g_backing + static_cast<long>(kScreenHeight - 1 - (y + row)) * kScreenWidth + x;
      if (report && std::memcmp(dst, src, bytes) == 0) continue;
      std::memcpy(dst, src, bytes);
      if (firstChanged < 0) firstChanged = row;
      lastChanged = row;
    }
  }
  if (report) {
    if (firstChanged < 0)
      g_backend->invalidate(x, y, w, 0);  // presented, but nothing changed
    else
      g_backend->invalidate(x, y + firstChanged, w, lastChanged - firstChanged + 1);
  }
}

bool PresentUnchangedToWindow(const uint16_t* pixels, int surfaceWidth, int surfaceHeight, int x, int y, int w,
                              int h, int sx, int sy) {
  const PresentCall call{pixels, surfaceWidth, surfaceHeight, x, y, w, h, sx, sy};
  {
    std::lock_guard<std::mutex> lock(g_imageMutex);
    if (!(call == g_lastPresent)) return false;
  }
  TracePresent(call);
  PresentCall c = call;
  if (ClipPresent(c) && g_backend && g_backend->invalidate) g_backend->invalidate(c.x, c.y, c.w, 0);
  return true;
}

void ReadBackingRect(int x, int y, int w, int h, uint16_t* out) {
  std::lock_guard<std::mutex> lock(g_imageMutex);
  for (int row = 0; row < h; ++row)
    std::memcpy(out + static_cast<long>(row) * w, g_backing + static_cast<long>(kScreenHeight - 1 - (y + row)) * kScreenWidth + x,
                static_cast<size_t>(w) * 2);
}

void CopyBackingImage(uint16_t* out) {
  std::lock_guard<std::mutex> lock(g_imageMutex);
  std::memcpy(out, g_backing, sizeof g_backing);
}

void ShowWindowCover(std::vector<uint32_t>* pixels) {
  if (pixels->size() != static_cast<size_t>(kScreenWidth) * kScreenHeight) return;
  {
    std::lock_guard<std::mutex> lock(g_coverMutex);
    g_cover.swap(*pixels);
  }
  if (g_backend && g_backend->invalidate) g_backend->invalidate(0, 0, kScreenWidth, kScreenHeight);
}

void HideWindowCover() {
  {
    std::lock_guard<std::mutex> lock(g_coverMutex);
    if (g_cover.empty()) return;
    g_cover.clear();
  }
  if (g_backend && g_backend->invalidate) g_backend->invalidate(0, 0, kScreenWidth, kScreenHeight);
}

namespace {

// g_coverMutex held, a cover shown.
void CopyCoverRect(int x, int y, int w, int h, uint32_t* out) {
  for (int row = 0; row < h; ++row)
    std::memcpy(out + static_cast<long>(row) * w, g_cover.data() + static_cast<long>(y + row) * kScreenWidth + x,
                static_cast<size_t>(w) * 4);
}

// The cover's rectangle into out, sized to it; empty when no cover is shown.
bool TakeCoverRect(int x, int y, int w, int h, std::vector<uint32_t>* out) {
  std::lock_guard<std::mutex> lock(g_coverMutex);
  if (g_cover.empty()) {
    out->clear();
    return false;
  }
  out->resize(static_cast<size_t>(w) * h);
  CopyCoverRect(x, y, w, h, out->data());
  return true;
}

}  // namespace

bool ReadCoverRect(int x, int y, int w, int h, uint32_t* out) {
  std::lock_guard<std::mutex> lock(g_coverMutex);
  if (g_cover.empty()) return false;
  CopyCoverRect(x, y, w, h, out);
  return true;
}

namespace {

uint32_t Widen555(uint16_t p) {
  auto widen = [](uint32_t v) { return (v << 3) | (v >> 2); };
  return 0xFF000000u | widen((p >> 10) & 31) << 16 | widen((p >> 5) & 31) << 8 | widen(p & 31);
}

uint16_t Narrow555(uint32_t c) {
  return static_cast<uint16_t>(((c >> 19) & 31) << 10 | ((c >> 11) & 31) << 5 | ((c >> 3) & 31));
}

}  // namespace

void TakeShownRect(int x, int y, int w, int h, ShownPicture* out) {
  size_t n = static_cast<size_t>(w) * h;
  out->w = w;
  out->h = h;
  out->rows.resize(n);
  if (TakeCoverRect(x, y, w, h, &out->cover))
    for (size_t i = 0; i < n; ++i) out->rows[i] = Narrow555(out->cover[i]);  // what the dialogs are drawn over
  else
    ReadBackingRect(x, y, w, h, out->rows.data());
  ComposeDialogs(Rect{x, y, w, h}, out->rows.data());
}

void WidenShownRow(const ShownPicture& shown, int row, uint32_t* out) {
  const size_t first = static_cast<size_t>(row) * shown.w;
  const uint16_t* rows = shown.rows.data() + first;
  if (shown.cover.empty()) {
    for (int i = 0; i < shown.w; ++i) out[i] = Widen555(rows[i]);
    return;
  }
  const uint32_t* cover = shown.cover.data() + first;
  for (int i = 0; i < shown.w; ++i)  // the cover keeps its own colours where no dialog is over it
    out[i] = rows[i] == Narrow555(cover[i]) ? cover[i] : Widen555(rows[i]);
}

void ReadShownRect(int x, int y, int w, int h, uint32_t* out) {
  thread_local ShownPicture shown;
  TakeShownRect(x, y, w, h, &shown);
  for (int row = 0; row < h; ++row) WidenShownRow(shown, row, out + static_cast<size_t>(row) * w);
}

void ShowNotice(const std::string& utf8Text) {
  TraceEvent("notice").Utf8("text", utf8Text);
  Backend* b = CurrentBackend();
  if (b && b->showNotice) b->showNotice(utf8Text);
}

void ShowStatusMark(const std::string& utf8Text) {
  Backend* b = CurrentBackend();
  if (b && b->showMark) b->showMark(utf8Text);
}

namespace {

// Compresses one screenshot into its open file and closes it; false on failure.
bool EncodeShownImage(FILE* file, const ShownPicture& shown) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, shown.w, shown.h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<uint32_t> argb(shown.w);
  std::vector<png_byte> row(static_cast<size_t>(shown.w) * 3);
  for (int y = 0; y < shown.h; ++y) {
    WidenShownRow(shown, y, argb.data());
    for (int x = 0; x < shown.w; ++x) {
      row[x * 3] = static_cast<png_byte>(argb[x] >> 16);
      row[x * 3 + 1] = static_cast<png_byte>(argb[x] >> 8);
      row[x * 3 + 2] = static_cast<png_byte>(argb[x]);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0;
}

std::mutex g_shotWritersMutex;
std::vector<std::thread> g_shotWriters;
// Pictures the writers are done with, for the next shots: a fresh one would
// come as pages the kernel must first fault in and clear.
std::vector<ShownPicture> g_spareShots;

ShownPicture TakeSparePicture() {
  std::lock_guard<std::mutex> lock(g_shotWritersMutex);
  if (g_spareShots.empty()) return ShownPicture{};
  ShownPicture picture = std::move(g_spareShots.back());
  g_spareShots.pop_back();
  return picture;
}

}  // namespace

bool WriteBackingImagePng(const char* hostPath) {
  // Only what changes from one moment to the next is taken here; widening
  // and compressing it need not hold up the engine.
  ShownPicture shown = TakeSparePicture();
  TakeShownRect(0, 0, kScreenWidth, kScreenHeight, &shown);
  FILE* file = std::fopen(hostPath, "wb");
  if (!file) return false;
  std::lock_guard<std::mutex> lock(g_shotWritersMutex);
  g_shotWriters.emplace_back([file, shown = std::move(shown), path = std::string(hostPath)]() mutable {
    RunOnAnyCpu();
    if (!EncodeShownImage(file, shown)) std::fprintf(stderr, "qv: cannot write %s\n", path.c_str());
    std::lock_guard<std::mutex> lock(g_shotWritersMutex);
    g_spareShots.push_back(std::move(shown));
  });
  return true;
}

void FinishScreenshots() {
  std::vector<std::thread> writers;
  {
    std::lock_guard<std::mutex> lock(g_shotWritersMutex);
    writers.swap(g_shotWriters);
  }
  for (std::thread& t : writers) t.join();
  std::lock_guard<std::mutex> lock(g_shotWritersMutex);
  g_spareShots.clear();
}

}  // namespace platform
