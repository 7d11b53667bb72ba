// A box opened before the game window exists or after it has gone, in a small
// window of its own drawn by the same painter and font as the boxes inside the
// game window (the desktop's own box cannot draw Japanese text everywhere).
#include <cstring>
#include <vector>

#include "platform/dialog_render.h"
#include "platform/sdl/sdl_state.h"
#include "platform/signals.h"

namespace platform::sdl {

namespace {

constexpr int kEventWaitMs = 100;

struct OwnWindow {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  ~OwnWindow() {
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
  }
};

bool InvisibleDriver() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return !driver || !std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy");
}

bool Open(const DialogBox& box, OwnWindow* w) {
  const Rect& frame = box.frame();
  w->window = SDL_CreateWindow(box.desc().caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, frame.w,
                               frame.h, SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP);
  if (!w->window) return false;
  w->renderer = SDL_CreateRenderer(w->window, -1, 0);
  if (!w->renderer) w->renderer = SDL_CreateRenderer(w->window, -1, SDL_RENDERER_SOFTWARE);
  if (w->renderer)
    w->texture = SDL_CreateTexture(w->renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, frame.w, frame.h);
  if (!w->texture) return false;
  SDL_RaiseWindow(w->window);
  return true;
}

void Draw(const DialogPainter& painter, const DialogBox& box, OwnWindow* w) {
  DialogPicture picture;
  painter.Paint(box, &picture);
  const uint32_t* expand = ExpandTable();
  std::vector<uint32_t> rows(picture.pixels.size());
  for (int y = 0; y < picture.at.h; ++y)  // the picture is bottom-up, the texture top-down
    for (int x = 0; x < picture.at.w; ++x)
      rows[static_cast<size_t>(y) * picture.at.w + x] =
          expand[picture.pixels[static_cast<size_t>(picture.at.h - 1 - y) * picture.at.w + x] & 0x7FFF];
  SDL_UpdateTexture(w->texture, nullptr, rows.data(), picture.at.w * 4);
  SDL_RenderClear(w->renderer);
  SDL_RenderCopy(w->renderer, w->texture, nullptr, nullptr);
  SDL_RenderPresent(w->renderer);
}

// Gives the box one event of its window; false when the process is asked to end.
bool Handle(const SDL_Event& e, uint32_t windowId, DialogBox* box, bool* redraw) {
  const Rect& frame = box->frame();  // the box's layout is in game-window coordinates
  switch (e.type) {
    case SDL_QUIT: return false;
    case SDL_KEYDOWN: {
      DialogKey key;
      if (e.key.windowID == windowId && !e.key.repeat && BoxKeyOf(e.key.keysym.sym, e.key.keysym.mod, &key))
        box->OnKey(key);
      break;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.windowID == windowId) box->OnMouseMove(e.motion.x + frame.x, e.motion.y + frame.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.windowID != windowId || e.button.button != SDL_BUTTON_LEFT) break;
      if (e.type == SDL_MOUSEBUTTONDOWN)
        box->OnMouseDown(e.button.x + frame.x, e.button.y + frame.y);
      else
        box->OnMouseUp(e.button.x + frame.x, e.button.y + frame.y);
      break;
    case SDL_WINDOWEVENT:
      if (e.window.windowID != windowId) break;
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) box->Close();
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED) *redraw = true;
      break;
    default: break;
  }
  return true;
}

}  // namespace

bool ShowBoxInOwnWindow(const DialogSpec& desc, int* answer) {
  if (InvisibleDriver()) return false;  // a box nobody can see could never be answered
  DialogPainter painter;
  DialogBox box(desc, painter.measure());
  OwnWindow w;
  if (!Open(box, &w)) return false;
  uint32_t windowId = SDL_GetWindowID(w.window);
  bool redraw = true, quit = false;
  while (!box.answer() && !quit && !StopSignal()) {
    if (box.TakeChanged() || redraw) Draw(painter, box, &w);
    redraw = false;
    SDL_Event e;
    if (!SDL_WaitEventTimeout(&e, kEventWaitMs)) continue;
    do {
      quit = !Handle(e, windowId, &box, &redraw) || quit;
    } while (SDL_PollEvent(&e));
  }
  if (quit) {
    SDL_Event again{};
    again.type = SDL_QUIT;
    SDL_PushEvent(&again);  // the engine still sees the request to end
  }
  *answer = box.answer() ? box.answer() : desc.cancelId;  // a stop signal or the desktop's request to end
  return true;
}

}  // namespace platform::sdl
