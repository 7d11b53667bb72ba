// SDL events as the engine's window messages: buttons and keys with the
// pointer's picture position, the wheel, the close box, paints. While a box
// is open the player's input goes to it instead.
#include <algorithm>

#include "platform/backend.h"
#include "platform/dialog_host.h"
#include "platform/sdl/sdl_state.h"

namespace platform::sdl {

namespace {

Uint32 g_wakeEvent = 0;  // the event another thread wakes the main thread with
std::atomic<bool> g_wakePending{false};

struct KeyName {
  SDL_Keycode key;
  uint8_t vk;
};
const KeyName kKeys[] = {
    {SDLK_RETURN, 0x0D}, {SDLK_KP_ENTER, 0x0D}, {SDLK_ESCAPE, 0x1B}, {SDLK_BACKSPACE, 0x08}, {SDLK_TAB, 0x09},
    {SDLK_SPACE, 0x20}, {SDLK_PAGEUP, 0x21}, {SDLK_PAGEDOWN, 0x22}, {SDLK_END, 0x23}, {SDLK_HOME, 0x24},
    {SDLK_LEFT, 0x25}, {SDLK_UP, 0x26}, {SDLK_RIGHT, 0x27}, {SDLK_DOWN, 0x28}, {SDLK_INSERT, 0x2D},
    {SDLK_DELETE, 0x2E}, {SDLK_LSHIFT, 0x10}, {SDLK_RSHIFT, 0x10}, {SDLK_LCTRL, 0x11}, {SDLK_RCTRL, 0x11},
    {SDLK_LALT, 0x12}, {SDLK_RALT, 0x12}, {SDLK_PAUSE, 0x13}, {SDLK_CAPSLOCK, 0x14},
    {SDLK_KP_MULTIPLY, 0x6A}, {SDLK_KP_PLUS, 0x6B}, {SDLK_KP_MINUS, 0x6D}, {SDLK_KP_PERIOD, 0x6E},
    {SDLK_KP_DIVIDE, 0x6F},
};

struct ButtonMessages {
  uint8_t vk;
  uint32_t down;
};

// The message of a mouse button, and its key-state entry.
bool ButtonOf(uint8_t sdlButton, ButtonMessages* out) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: *out = {kVkLButton, kMsgLButtonDown}; return true;
    case SDL_BUTTON_RIGHT: *out = {kVkRButton, kMsgRButtonDown}; return true;
    case SDL_BUTTON_MIDDLE: *out = {kVkMButton, kMsgMButtonDown}; return true;
    default: return false;
  }
}

uint8_t VkOfButtonMessage(uint32_t down) {
  return down == kMsgLButtonDown ? kVkLButton : down == kMsgRButtonDown ? kVkRButton : kVkMButton;
}

void PointerAt(int wx, int wy, int* px, int* py) {
  WindowToPicture(wx, wy, px, py);
  SetCursorPosition(*px, *py);
}

// Alt+Enter is full screen and back as F4 is: the game sees F4, never the
// Enter (which would click). Its release is F4's whether Alt is still held or not.
bool g_altEnterHeld = false;

// The player's one-shot keys (quick save, quick load, screenshot) act once per press, not per repeat.
bool OneShot(int vk) { return vk == kVkF5 || vk == kVkF9 || vk == kVkF12; }

int GameKeyOf(const SDL_KeyboardEvent& e, bool down) {
  bool enter = e.keysym.sym == SDLK_RETURN || e.keysym.sym == SDLK_KP_ENTER;
  if (!enter) {
    int vk = VirtualKeyOf(e.keysym.sym);
    return e.repeat && OneShot(vk) ? 0 : vk;
  }
  if (down && !e.repeat && (e.keysym.mod & KMOD_ALT)) g_altEnterHeld = true;
  if (!g_altEnterHeld) return VirtualKeyOf(e.keysym.sym);
  if (!down) g_altEnterHeld = false;
  return e.repeat ? 0 : kVkF4;
}

void OnKey(const SDL_KeyboardEvent& e) {
  bool down = e.type == SDL_KEYDOWN;
  DialogBox* box = OpenBox();
  if (box && down) {
    if (e.repeat) return;  // a key held since before the box opened does not answer it
    DialogKey key;
    if (BoxKeyOf(e.keysym.sym, e.keysym.mod, &key)) box->OnKey(key);
    return;
  }
  int vk = GameKeyOf(e, down);
  if (vk > 0) EngineKey(static_cast<uint8_t>(vk), down);
}

void OnButton(const SDL_MouseButtonEvent& e) {
  bool down = e.type == SDL_MOUSEBUTTONDOWN;
  int px, py;
  PointerAt(e.x, e.y, &px, &py);
  DialogBox* box = OpenBox();
  if (box && e.button == SDL_BUTTON_LEFT) {
    if (down)
      box->OnMouseDown(px, py);
    else
      box->OnMouseUp(px, py);
    if (down) return;
  }
  ButtonMessages b;
  if (ButtonOf(e.button, &b) && (!box || !down)) EngineButton(b.down, down);
}

void OnWheel(const SDL_MouseWheelEvent& e) {
  if (OpenBox() || e.y == 0) return;
  int notches = e.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.y : e.y;
  int32_t delta = notches * 120;
  QueueMessage(kMsgMouseWheel, static_cast<uint32_t>(delta) << 16, 0);
}

void OnWindowEvent(const SDL_WindowEvent& e) {
  switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE:
      if (!OpenBox()) QueueMessage(kMsgClose, 0, 0);  // the window is disabled while a box is open
      break;
    case SDL_WINDOWEVENT_EXPOSED: {
      S().redrawAll = true;
      bool painting = false;
      for (const WindowMessage& m : S().input) painting = painting || m.message == kMsgPaint;
      if (!painting) QueueMessage(kMsgPaint, 0, 0);
      break;
    }
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED:
      UpdatePictureRect();
      S().redrawAll = true;
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST: ReleaseEverything(); break;
    default: break;
  }
}

void OnDisplayEvent() {
  SDL_DisplayMode mode;
  int display = S().window ? std::max(SDL_GetWindowDisplayIndex(S().window), 0) : 0;
  if (SDL_GetDesktopDisplayMode(display, &mode) != 0) return;
  if (mode.w == S().desktopW && mode.h == S().desktopH) return;
  S().desktopW = mode.w;
  S().desktopH = mode.h;
  if (!IsDisplayChanged()) QueueMessage(kMsgDisplayChange, static_cast<uint32_t>(SDL_BITSPERPIXEL(mode.format)),
                                        (mode.w & 0xFFFF) | ((mode.h & 0xFFFF) << 16));
}

void Dispatch(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: OnKey(e.key); break;
    case SDL_MOUSEMOTION: {
      int px, py;
      PointerAt(e.motion.x, e.motion.y, &px, &py);
      if (DialogBox* box = OpenBox())
        box->OnMouseMove(px, py);
      else if (DialogIsOpen())
        QueueMessage(kMsgMouseMove, 0, 0);  // a dialog follows the pointer; the game never needed to
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: OnButton(e.button); break;
    case SDL_MOUSEWHEEL: OnWheel(e.wheel); break;
    case SDL_WINDOWEVENT: OnWindowEvent(e.window); break;
    case SDL_DISPLAYEVENT: OnDisplayEvent(); break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET: S().redrawAll = true; break;
    case SDL_QUIT: QueueMessage(kMsgQuit, 0, 0); break;  // the desktop asks the program to end
    default:
      if (e.type == g_wakeEvent) {
        g_wakePending.store(false);
        break;
      }
      HandleControllerEvent(e);
      break;
  }
}

}  // namespace

bool BoxKeyOf(SDL_Keycode key, uint16_t mod, DialogKey* out) {
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: *out = DialogKey::kEnter; return true;
    case SDLK_ESCAPE: *out = DialogKey::kEscape; return true;
    case SDLK_SPACE: *out = DialogKey::kSpace; return true;
    case SDLK_LEFT: *out = DialogKey::kLeft; return true;
    case SDLK_RIGHT: *out = DialogKey::kRight; return true;
    case SDLK_UP: *out = DialogKey::kUp; return true;
    case SDLK_DOWN: *out = DialogKey::kDown; return true;
    case SDLK_TAB: *out = (mod & KMOD_SHIFT) ? DialogKey::kBackTab : DialogKey::kTab; return true;
    default: return false;
  }
}

int VirtualKeyOf(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
  if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
  if (key >= SDLK_F1 && key <= SDLK_F12) return 0x70 + (key - SDLK_F1);
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return 0x61 + (key - SDLK_KP_1);
  if (key == SDLK_KP_0) return 0x60;
  for (const KeyName& k : kKeys)
    if (k.key == key) return k.vk;
  return 0;
}

void QueueMessage(uint32_t message, uint32_t wparam, int32_t lparam) {
  WindowMessage m;
  m.message = message;
  m.wparam = wparam;
  m.lparam = lparam;
  GetCursorPos(&m.x, &m.y);
  S().input.push_back(m);
}

void EngineKey(uint8_t vk, bool down) {
  if (!down && !S().engineDown[vk]) return;  // its down went to a box, or was never seen
  S().engineDown[vk] = down;
  QueueMessage(down ? kMsgKeyDown : kMsgKeyUp, vk, 0);
}

void EngineButton(uint32_t downMessage, bool down) {
  uint8_t vk = VkOfButtonMessage(downMessage);
  if (!down && !S().engineDown[vk]) return;
  S().engineDown[vk] = down;
  int x, y;
  GetCursorPos(&x, &y);
  QueueMessage(down ? downMessage : downMessage + 1, 0, (x & 0xFFFF) | ((y & 0xFFFF) << 16));
}

// Lets go of every key and button the engine holds, as if they were released.
void ReleaseEverything() {
  for (uint32_t down : {kMsgLButtonDown, kMsgRButtonDown, kMsgMButtonDown}) EngineButton(down, false);
  for (int vk = 0; vk < 256; ++vk) {
    if (vk == kVkLButton || vk == kVkRButton || vk == kVkMButton) continue;
    if (S().engineDown[vk]) EngineKey(static_cast<uint8_t>(vk), false);
  }
}

void PumpEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) Dispatch(e);
  MovePointerWithSticks();
}

void RegisterWakeEvent() {
  if (!g_wakeEvent) g_wakeEvent = SDL_RegisterEvents(1);
}

void WakeMainThread() {
  if (!g_wakeEvent || g_wakeEvent == static_cast<Uint32>(-1) || OnMainThread()) return;
  if (g_wakePending.exchange(true)) return;
  SDL_Event e{};
  e.type = g_wakeEvent;
  SDL_PushEvent(&e);
}

// With a controller plugged in SDL can only poll (the sticks move the
// pointer): the plain 10 ms step then.
void WaitForEvents(uint32_t ms) {
  if (SDL_NumJoysticks() > 0) {
    SDL_Delay(ms < 10 ? ms : 10);
    return;
  }
  SDL_Event e;
  if (!SDL_WaitEventTimeout(&e, static_cast<int>(ms))) return;
  if (e.type == g_wakeEvent)
    g_wakePending.store(false);
  else
    Dispatch(e);
}

}  // namespace platform::sdl
