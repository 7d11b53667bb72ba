#include "platform/sdl/sdl_backend.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/sdl/sdl_state.h"

namespace platform {

namespace sdl {

State& S() {
  static State state;
  return state;
}

bool OnMainThread() { return std::this_thread::get_id() == S().mainThread; }

namespace {

Backend g_backend;

void Service() {
  State& s = S();
  s.lastService.store(Now());
  ApplyPending();
  ActivateNextBox();
  PumpEvents();
  int wanted = s.cursorWanted.load();
  if (wanted != s.cursorShown) {
    SDL_ShowCursor(wanted ? SDL_ENABLE : SDL_DISABLE);
    s.cursorShown = wanted;
  }
  FinishAnsweredBox();
  Render();
}

bool PollInput(WindowMessage* out) {
  if (S().input.empty()) return false;
  *out = S().input.front();
  S().input.pop_front();
  return true;
}

int MessageBoxInWindow(const std::string& text, const std::string& title, uint32_t flags) {
  return ShowBox(MessageBoxSpec(text, title, flags), (flags & kMbErrorReport) != 0);
}

void Invalidate(int x, int y, int w, int h) { MarkDirty(x, y, w, h); }

void ShowCursorLater(bool show) {
  S().cursorWanted.store(show ? 1 : 0);
  WakeMainThread();
}

// The main loop's rest: until an event, another thread's wake-up, or the
// notice on show is to go.
void WaitForInput(uint32_t ms) {
  if (!S().input.empty()) return;
  uint32_t notice = MsUntilNoticeEnds();
  WaitForEvents(notice < ms ? notice : ms);
}

void OpenWindow(const std::string& title) {
  if (!OpenVideo(title.c_str())) std::fprintf(stderr, "qv: cannot open the game window: %s\n", SDL_GetError());
}

void CloseWindow() {
  AbandonAllBoxes();
  CloseVideo();
}

bool FullScreen(bool on) { return SetFullScreen(on); }
void Place(bool popup, int, int, int, int) { PlaceWindow(popup); }
void Warp(int x, int y) { WarpPointer(x, y); }
void Capture(bool on) { SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE); }

void DesktopSize(int* w, int* h) {
  *w = S().desktopW.load();
  *h = S().desktopH.load();
}

}  // namespace

}  // namespace sdl

bool StartSdl(const SdlOptions& options, std::string* error) {
  using namespace sdl;
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");  // the close box asks first
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");         // ours (platform/signals) end the game through its shutdown
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // SDL falls back to drivers that show nothing to anybody; only asked for by name (tests) are they wanted.
  // A display that is named but refuses its first connection (a busy or
  // just-started X server) is tried again for about a second before the game
  // gives up on a window.
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  const bool displayNamed = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
  for (int attempt = 0;; ++attempt) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      *error = SDL_GetError();
      return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    bool invisible = driver && (!std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy"));
    if (!invisible || (asked && std::strstr(asked, driver))) break;
    *error = std::string("only SDL's ") + driver + " video driver, which shows nothing";
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    if (!displayNamed || attempt == 4) return false;
    SDL_Delay(250);
  }
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0) {
    *error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) OpenControllers();
  State& s = S();
  s.options = options;
  s.mainThread = std::this_thread::get_id();
  s.desktopW = mode.w;
  s.desktopH = mode.h;
  s.lastService = Now();
  int bpp = SDL_BITSPERPIXEL(mode.format) >= 24 ? 32 : static_cast<int>(SDL_BITSPERPIXEL(mode.format));
  g_backend = Backend{"sdl", PollInput, MessageBoxInWindow, Invalidate, ShowCursorLater, mode.w, mode.h, bpp};
  g_backend.service = Service;
  g_backend.openWindow = OpenWindow;
  g_backend.closeWindow = CloseWindow;
  g_backend.setFullScreen = FullScreen;
  g_backend.placeWindow = Place;
  g_backend.raiseWindow = RaiseWindow;
  g_backend.minimizeWindow = MinimizeWindow;
  g_backend.tracksCursor = true;
  g_backend.warpCursor = Warp;
  g_backend.captureMouse = Capture;
  g_backend.desktopSize = DesktopSize;
  g_backend.showNotice = QueueNotice;
  g_backend.setWindowChoices = SetChoices;
  g_backend.windowPlace = LastPlace;
  g_backend.setIcon = SetIcon;
  g_backend.showMark = QueueMark;
  g_backend.waitForInput = WaitForInput;
  g_backend.wake = WakeMainThread;
  RegisterWakeEvent();
  SetBackend(&g_backend);
  return true;
}

void StopSdl() {
  using namespace sdl;
  if (CurrentBackend() == &g_backend) SetBackend(nullptr);
  AbandonAllBoxes();
  CloseVideo();
  CloseControllers();
  S().input.clear();
  S().engineDown.reset();
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
}

}  // namespace platform
