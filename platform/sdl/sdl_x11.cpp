// What X itself says about the game window, where SDL only knows what it
// asked for: the window's real place and size, its window-manager state, and
// whether a window manager runs at all (without one nobody acts on a request
// for full screen or maximising).
#include <SDL_syswm.h>

#include <vector>

#include "platform/sdl/sdl_state.h"

#if QV_HAVE_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace platform::sdl {

#if QV_HAVE_X11

namespace {

bool X11Of(SDL_Window* window, Display** display, Window* xwindow) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  *display = info.info.x11.display;
  *xwindow = info.info.x11.window;
  return true;
}

// The atoms of a property of type ATOM (or a single WINDOW), or nothing.
std::vector<unsigned long> Property(Display* display, Window window, const char* name, Atom type) {
  Atom actualType;
  int format;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> values;
  if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 64, False, type, &actualType, &format,
                         &count, &after, &data) == Success &&
      data && format == 32) {
    const unsigned long* items = reinterpret_cast<const unsigned long*>(data);
    values.assign(items, items + count);
  }
  if (data) XFree(data);
  return values;
}

}  // namespace

bool RealWindowState(SDL_Window* window, RealWindow* out) {
  Display* display;
  Window xwindow;
  if (!X11Of(window, &display, &xwindow)) return false;
  XSync(display, False);
  XWindowAttributes a;
  if (!XGetWindowAttributes(display, xwindow, &a)) return false;
  Window child;
  int x = 0, y = 0;
  XTranslateCoordinates(display, xwindow, a.root, 0, 0, &x, &y, &child);
  *out = RealWindow{x, y, a.width, a.height, false, false};
  Atom full = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
  Atom vert = XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False);
  Atom horz = XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
  bool v = false, h = false;
  for (unsigned long atom : Property(display, xwindow, "_NET_WM_STATE", XA_ATOM)) {
    out->fullScreen = out->fullScreen || atom == full;
    v = v || atom == vert;
    h = h || atom == horz;
  }
  out->maximized = v && h;
  return true;
}

bool WindowManagerRuns(SDL_Window* window) {
  Display* display;
  Window xwindow;
  if (!X11Of(window, &display, &xwindow)) return true;  // elsewhere a compositor always manages the window
  return !Property(display, DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW).empty();
}

#else

bool RealWindowState(SDL_Window*, RealWindow*) { return false; }
bool WindowManagerRuns(SDL_Window*) { return true; }

#endif

}  // namespace platform::sdl
