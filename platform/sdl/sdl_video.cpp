// The game window: an SDL window with a streaming texture of the 800x600
// backing image, uploaded where it changed and drawn scaled and letter-boxed.
#include <algorithm>
#include <functional>
#include <vector>

#include "platform/dialog_host.h"
#include "platform/sdl/sdl_state.h"

namespace platform::sdl {

namespace {

constexpr int kCaptionAllowance = 48;  // room for the window's caption and frame on the desktop

// The window's size for its scale; a free size opens as it was last time.
void WindowedSize(int* w, int* h) {
  SDL_Rect usable{0, 0, S().desktopW, S().desktopH};
  int display = S().window ? std::max(SDL_GetWindowDisplayIndex(S().window), 0) : 0;
  SDL_GetDisplayUsableBounds(display, &usable);
  int usableW = usable.w, usableH = usable.h - kCaptionAllowance;
  const WindowPlace& was = S().startPlace;
  if (S().options.windowScale == WindowScale::kFree && was.known) {
    *w = std::clamp(was.w, kScreenWidth / 4, std::max(usable.w, kScreenWidth / 4));
    *h = std::clamp(was.h, kScreenHeight / 4, std::max(usable.h, kScreenHeight / 4));
    return;
  }
  WindowSizeFor(S().options.windowScale, usableW, usableH, w, h);
  if (*w > usableW || *h > usableH) WindowSizeFor(WindowScale::kFit, usableW, usableH, w, h);
  if (*w < kScreenWidth / 2) {  // a desktop too small for anything sensible: the picture's own size
    *w = kScreenWidth;
    *h = kScreenHeight;
  }
}

// Copies the rectangle of what the window shows (the backing image or a
// movie's frame, the dialogs over it) into the texture, with the open box
// drawn over its part of it.
void Upload(const Rect& r, const Rect& boxArea, const uint16_t* boxPixels) {
  static std::vector<uint32_t> converted;
  converted.resize(static_cast<size_t>(r.w) * r.h);
  ReadShownRect(r.x, r.y, r.w, r.h, converted.data());
  const uint32_t* expand = ExpandTable();
  Rect over = boxPixels ? IntersectRect(r, boxArea) : Rect{};
  for (int y = over.y; y < over.y + over.h; ++y) {
    const uint16_t* src = boxPixels + static_cast<size_t>(boxArea.h - 1 - (y - boxArea.y)) * boxArea.w;
    uint32_t* dst = converted.data() + static_cast<size_t>(y - r.y) * r.w;
    for (int x = over.x; x < over.x + over.w; ++x) dst[x - r.x] = expand[src[x - boxArea.x] & 0x7FFF];
  }
  SDL_Rect area{r.x, r.y, r.w, r.h};
  SDL_UpdateTexture(S().texture, &area, converted.data(), r.w * 4);
}

// Where the window was last time, when all of it lies on one of the displays.
bool StartPosition(int w, int h, int* x, int* y) {
  const WindowPlace& was = S().startPlace;
  if (!was.known) return false;
  for (int d = 0; d < SDL_GetNumVideoDisplays(); ++d) {
    SDL_Rect b;
    if (SDL_GetDisplayBounds(d, &b) != 0) continue;
    if (was.x >= b.x && was.y >= b.y && was.x + w <= b.x + b.w && was.y + h <= b.y + b.h) {
      *x = was.x;
      *y = was.y;
      return true;
    }
  }
  return false;
}

void PositionAtStart(int w, int h) {
  int x, y;
  if (StartPosition(w, h, &x, &y))
    SDL_SetWindowPosition(S().window, x, y);
  else
    SDL_SetWindowPosition(S().window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

void ApplyIcon() {
  State& s = S();
  if (!s.window || s.icon.empty()) return;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(s.icon.data(), s.iconW, s.iconH, 32, s.iconW * 4,
                                                            SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return;
  SDL_SetWindowIcon(s.window, surface);
  SDL_FreeSurface(surface);
}

// The open window takes a new size choice: where it is, or, in full screen,
// when it comes back.
void Resize() {
  State& s = S();
  if (s.options.windowScale == WindowScale::kFree) return;
  int w, h;
  WindowedSize(&w, &h);
  if (s.fullScreen) {
    s.windowed.w = w;
    s.windowed.h = h;
    s.windowed.maximized = false;
    return;
  }
  if (SDL_GetWindowFlags(s.window) & SDL_WINDOW_MAXIMIZED) SDL_RestoreWindow(s.window);
  SDL_SetWindowSize(s.window, w, h);
}

}  // namespace

void SetChoices(const WindowChoices& c) {
  {
    std::lock_guard<std::mutex> lock(S().choicesMutex);
    S().choices = c;
    S().choicesPending = true;
  }
  if (OnMainThread()) ApplyPending();
}

void SetIcon(const std::vector<uint32_t>& argb, int w, int h) {
  {
    std::lock_guard<std::mutex> lock(S().choicesMutex);
    S().icon = argb;
    S().iconW = w;
    S().iconH = h;
    S().iconPending = true;
  }
  if (OnMainThread()) ApplyPending();
}

bool LastPlace(WindowPlace* out) {
  std::lock_guard<std::mutex> lock(S().choicesMutex);
  *out = S().lastPlace;
  return out->known;
}

// Main thread: before the window opens a choice is where and how it opens
// (what the command line gave stays); once it is open, the window follows.
void ApplyPending() {
  State& s = S();
  WindowChoices c;
  bool choices, icon;
  {
    std::lock_guard<std::mutex> lock(s.choicesMutex);
    choices = s.choicesPending;
    icon = s.iconPending;
    c = s.choices;
    s.choicesPending = false;
    if (s.window) s.iconPending = false;
  }
  if (icon && s.window) ApplyIcon();
  if (!choices) return;
  if (!s.window) {
    if (!s.options.windowScaleGiven) s.options.windowScale = c.size;
    if (!s.options.fullScreenFilterGiven) s.options.fullScreenFilter = c.fullScreen;
    s.startPlace = c.place;
    return;
  }
  s.options.windowScale = c.size;
  s.options.fullScreenFilter = c.fullScreen;
  Resize();
  s.redrawAll = true;
  UpdatePictureRect();
}

// 5-5-5 to the texture's 8-8-8, each channel widened as the screenshots widen it.
const uint32_t* ExpandTable() {
  static std::vector<uint32_t> table = [] {
    std::vector<uint32_t> t(32768);
    auto widen = [](uint32_t v) { return (v << 3) | (v >> 2); };
    for (uint32_t p = 0; p < 32768; ++p)
      t[p] = 0xFF000000u | (widen((p >> 10) & 31) << 16) | (widen((p >> 5) & 31) << 8) | widen(p & 31);
    return t;
  }();
  return table.data();
}

void MarkDirty(int x, int y, int w, int h) {
  if (w <= 0 || h <= 0) return;
  {
    std::lock_guard<std::mutex> lock(S().dirtyMutex);
    S().dirty = UnionRect(S().dirty, Rect{x, y, w, h});
  }
  S().dirtyPending.store(true);
  WakeMainThread();  // to show it now, not when the main loop next looks
}

// Where the window is and how big, as X has it where X can say.
void CurrentWindowed(State::Windowed* out) {
  State& s = S();
  SDL_GetWindowPosition(s.window, &out->x, &out->y);
  SDL_GetWindowSize(s.window, &out->w, &out->h);
  out->maximized = (SDL_GetWindowFlags(s.window) & SDL_WINDOW_MAXIMIZED) != 0;
  RealWindow real;
  if (RealWindowState(s.window, &real)) *out = State::Windowed{real.x, real.y, real.w, real.h, real.maximized};
}

bool OpenVideo(const char* utf8Title) {
  State& s = S();
  if (s.window) return true;
  ApplyPending();
  int w, h, x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
  WindowedSize(&w, &h);
  StartPosition(w, h, &x, &y);
  s.window = SDL_CreateWindow(utf8Title, x, y, w, h, SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE);
  if (!s.window) return false;
  {
    std::lock_guard<std::mutex> lock(s.choicesMutex);
    s.iconPending = false;
  }
  ApplyIcon();
  SDL_SetWindowMinimumSize(s.window, kScreenWidth / 4, kScreenHeight / 4);
  uint32_t flags = SDL_RENDERER_ACCELERATED | (s.options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  s.renderer = SDL_CreateRenderer(s.window, -1, flags);
  if (!s.renderer) s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
  if (s.renderer)
    s.texture = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kScreenWidth,
                                  kScreenHeight);
  if (!s.texture) {
    CloseVideo();
    return false;
  }
  SDL_StopTextInput();  // no input method: keys arrive as keys
  s.windowOpen = true;
  s.fullScreen = s.ownFullScreen = s.placed = s.popup = false;
  s.redrawAll = true;
  UpdatePictureRect();
  Render();
  return true;
}

void CloseVideo() {
  State& s = S();
  s.windowOpen = false;
  DropNotice();
  if (s.window) {
    State::Windowed now = s.windowed;  // in full screen: where the window comes back to
    if (!s.fullScreen) CurrentWindowed(&now);
    std::lock_guard<std::mutex> lock(s.choicesMutex);
    s.lastPlace = WindowPlace{true, now.x, now.y, now.w, now.h};
  }
  if (s.prescaled) SDL_DestroyTexture(s.prescaled);
  s.prescaled = nullptr;
  s.prescaledFactor = 0;
  if (s.texture) SDL_DestroyTexture(s.texture);
  if (s.renderer) SDL_DestroyRenderer(s.renderer);
  if (s.window) SDL_DestroyWindow(s.window);
  s.texture = nullptr;
  s.renderer = nullptr;
  s.window = nullptr;
  s.fullScreen = s.ownFullScreen = false;
}

namespace {

constexpr uint32_t kSettleMs = 1500;  // how long a window manager may take to carry out a change
constexpr uint32_t kSettleStepMs = 10;

// Waits until X shows the window as wanted, SDL's idea of its size included,
// so that the picture is laid out by the window's real size. True at once
// where X cannot say.
bool Settle(const std::function<bool(const RealWindow&)>& landed) {
  SDL_Window* window = S().window;
  for (uint32_t waited = 0;; waited += kSettleStepMs) {
    SDL_PumpEvents();  // SDL follows the window's configure and state events; they stay queued for the loop
    RealWindow real;
    if (!RealWindowState(window, &real)) return true;
    int w, h;
    SDL_GetWindowSize(window, &w, &h);
    if (landed(real) && real.w == w && real.h == h) return true;
    if (waited >= kSettleMs) return false;
    SDL_Delay(kSettleStepMs);
  }
}

SDL_Rect DisplayBounds() {
  SDL_Rect b{0, 0, S().desktopW, S().desktopH};
  SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(S().window), 0), &b);
  return b;
}

void RememberWindowed() { CurrentWindowed(&S().windowed); }

bool Covers(const RealWindow& r, const SDL_Rect& b) { return r.x == b.x && r.y == b.y && r.w == b.w && r.h == b.h; }

// Without a window manager nobody acts on a request for full screen: the
// window covers the display itself, without a frame.
void OwnFullScreen(bool on) {
  State& s = S();
  s.ownFullScreen = on;
  SDL_SetWindowBordered(s.window, on || s.popup ? SDL_FALSE : SDL_TRUE);
  if (!on) return;  // the way back is the windowed place, as with a window manager
  SDL_Rect b = DisplayBounds();
  SDL_SetWindowSize(s.window, b.w, b.h);
  SDL_SetWindowPosition(s.window, b.x, b.y);
  SDL_RaiseWindow(s.window);
  Settle([&](const RealWindow& r) { return Covers(r, b); });
}

bool ManagedFullScreen(bool on) {
  State& s = S();
  if (SDL_SetWindowFullscreen(s.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return false;
  SDL_Rect b = DisplayBounds();
  if (Settle([&](const RealWindow& r) { return r.fullScreen == on && (!on || Covers(r, b)); }) || !on) return true;
  // a window manager that does not do full screen: the window covers the display itself
  SDL_SetWindowFullscreen(s.window, 0);
  Settle([](const RealWindow& r) { return !r.fullScreen; });
  OwnFullScreen(true);
  return true;
}

// Back in a window: where and as it was before full screen.
void ComeBack() {
  State& s = S();
  const State::Windowed& was = s.windowed;
  if (was.maximized) {
    SDL_MaximizeWindow(s.window);
    Settle([](const RealWindow& r) { return r.maximized; });
    return;
  }
  if (SDL_GetWindowFlags(s.window) & SDL_WINDOW_MAXIMIZED) SDL_RestoreWindow(s.window);
  auto there = [&](const RealWindow& r) { return r.x == was.x && r.y == was.y && r.w == was.w && r.h == was.h; };
  RealWindow real;
  if (RealWindowState(s.window, &real) && there(real)) return;
  SDL_SetWindowSize(s.window, was.w, was.h);
  SDL_SetWindowPosition(s.window, was.x, was.y);
  Settle(there);
}

}  // namespace

bool SetFullScreen(bool on) {
  State& s = S();
  if (!s.window) return true;  // nothing shown: the mode change itself is all there is
  if (on != s.fullScreen) {
    if (on) {
      RememberWindowed();
      if (WindowManagerRuns(s.window)) {
        if (!ManagedFullScreen(true)) return false;
      } else {
        OwnFullScreen(true);
      }
    } else if (s.ownFullScreen) {
      OwnFullScreen(false);
    } else if (!ManagedFullScreen(false)) {
      return false;
    }
    s.fullScreen = on;
    if (!on) ComeBack();
  }
  s.redrawAll = true;
  UpdatePictureRect();
  return true;
}

// The engine's layout: a popup on an 800-wide desktop is full screen. The
// first layout, and a change between framed and frameless, sizes the window
// for its scale and centres it; after that the window stays where and as
// big as the player made it.
void PlaceWindow(bool popup) {
  State& s = S();
  if (!s.window || s.fullScreen) return;
  if (popup && s.desktopW == kScreenWidth && s.desktopH == kScreenHeight) {
    SetFullScreen(true);
    return;
  }
  if (!s.placed || popup != s.popup) {
    s.placed = true;
    s.popup = popup;
    SDL_SetWindowBordered(s.window, popup ? SDL_FALSE : SDL_TRUE);
    int w, h, cw, ch;
    WindowedSize(&w, &h);
    SDL_GetWindowSize(s.window, &cw, &ch);
    if (cw != w || ch != h) SDL_SetWindowSize(s.window, w, h);
    PositionAtStart(w, h);
  }
  s.redrawAll = true;
  UpdatePictureRect();
}

void RaiseWindow() {
  if (!S().window) return;
  if (SDL_GetWindowFlags(S().window) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(S().window);  // a maximised window stays so
  SDL_RaiseWindow(S().window);
}

void MinimizeWindow(bool minimized) {
  if (!S().window) return;
  if (minimized) SDL_MinimizeWindow(S().window);
  else SDL_RestoreWindow(S().window);
}

void UpdatePictureRect() {
  State& s = S();
  if (!s.renderer) return;
  int outW, outH, winW, winH;
  SDL_GetRendererOutputSize(s.renderer, &outW, &outH);
  SDL_GetWindowSize(s.window, &winW, &winH);
  s.pixelsPerPointX = winW > 0 ? static_cast<double>(outW) / winW : 1;
  s.pixelsPerPointY = winH > 0 ? static_cast<double>(outH) / winH : 1;
  s.picture = FitPicture(outW, outH, s.fullScreen ? s.options.fullScreenFilter : ScaleFilter::kSmooth);
  if (s.picture.prescale > 1 && !SDL_RenderTargetSupported(s.renderer)) s.picture.prescale = 1;
  bool filtered = s.picture.smooth && s.picture.prescale <= 1;  // sharp: the whole-pixel step is unfiltered
  SDL_SetTextureScaleMode(s.texture, filtered ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
}

namespace {

// Sharp scaling: the picture by whole pixels into a target texture, which
// the filter then brings to its place; null when it cannot be made.
SDL_Texture* Prescaled() {
  State& s = S();
  int k = s.picture.prescale;
  if (s.prescaled && s.prescaledFactor == k) return s.prescaled;
  if (s.prescaled) SDL_DestroyTexture(s.prescaled);
  s.prescaled = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kScreenWidth * k,
                                  kScreenHeight * k);
  s.prescaledFactor = s.prescaled ? k : 0;
  if (s.prescaled) SDL_SetTextureScaleMode(s.prescaled, SDL_ScaleModeLinear);
  return s.prescaled;
}

// The texture to draw in the picture's place: the picture, or its sharp enlargement.
SDL_Texture* PictureSource() {
  State& s = S();
  SDL_Texture* big = s.picture.prescale > 1 ? Prescaled() : nullptr;
  if (!big || SDL_SetRenderTarget(s.renderer, big) != 0) return s.texture;
  SDL_RenderCopy(s.renderer, s.texture, nullptr, nullptr);
  SDL_SetRenderTarget(s.renderer, nullptr);
  return big;
}

}  // namespace

void WindowToPicture(int wx, int wy, int* px, int* py) {
  platform::WindowToPicture(S().picture, S().pixelsPerPointX, S().pixelsPerPointY, wx, wy, px, py);
}

void WarpPointer(int px, int py) {
  if (!S().window) return;
  int wx, wy;
  PictureToWindow(S().picture, S().pixelsPerPointX, S().pixelsPerPointY, px, py, &wx, &wy);
  SDL_WarpMouseInWindow(S().window, wx, wy);
}

void Render() {
  State& s = S();
  if (!s.texture) return;
  UpdateNotice();
  UpdateMark();
  Rect r;
  if (s.dirtyPending.exchange(false)) {
    std::lock_guard<std::mutex> lock(s.dirtyMutex);
    r = s.dirty;
    s.dirty = Rect{};
  }
  bool boxChanged = false;
  Rect boxArea;
  const uint16_t* boxPixels = nullptr;
  PaintBoxOverlay(&boxChanged, &boxArea, &boxPixels);
  if (boxChanged) r = UnionRect(r, boxArea);
  Rect dialogArea;
  bool dialogChanged = TakeDialogDamage(&dialogArea);
  if (dialogChanged) r = UnionRect(r, dialogArea);
  bool present = s.redrawAll || boxChanged || dialogChanged || (r.w > 0 && r.h > 0);
  if (s.redrawAll) r = Rect{0, 0, kScreenWidth, kScreenHeight};
  s.redrawAll = false;
  if (!present) return;
  r = IntersectRect(r, Rect{0, 0, kScreenWidth, kScreenHeight});
  if (r.w > 0 && r.h > 0) Upload(r, boxArea, boxPixels);
  SDL_Texture* source = PictureSource();
  SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
  SDL_RenderClear(s.renderer);
  SDL_Rect dest{s.picture.x, s.picture.y, s.picture.w, s.picture.h};
  SDL_RenderCopy(s.renderer, source, nullptr, &dest);
  DrawNotice();
  DrawMark();
  SDL_RenderPresent(s.renderer);
}

}  // namespace platform::sdl
