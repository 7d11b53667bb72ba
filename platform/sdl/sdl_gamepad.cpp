// Game controllers: A clicks at the pointer, B right-clicks, the D-pad is the
// arrow keys, a shoulder button held is the skip key, Start is Escape, and
// the left stick moves the pointer. In a box, A and B are Enter and Escape;
// in a dialog, the shoulder buttons move the focus as Tab does.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/dialog_host.h"
#include "platform/sdl/sdl_state.h"

namespace platform::sdl {

namespace {

constexpr int kDeadZone = 8000;
constexpr double kFullTiltPixelsPerSecond = 900;

std::vector<SDL_GameController*> g_controllers;
uint32_t g_lastMove = 0;
int g_skipButtonsHeld = 0;  // either shoulder button holds the skip key

void SkipButton(bool down) {
  int before = g_skipButtonsHeld;
  g_skipButtonsHeld = std::max(0, g_skipButtonsHeld + (down ? 1 : -1));
  if ((before == 0) != (g_skipButtonsHeld == 0)) EngineKey(kVkControl, down);
}
double g_pointerX = -1, g_pointerY = -1;

// A controller present at start is announced again by an added event: open it once.
void Open(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  for (SDL_GameController* c : g_controllers)
    if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == id) return;
  if (SDL_GameController* c = SDL_GameControllerOpen(deviceIndex)) g_controllers.push_back(c);
}

void Close(SDL_JoystickID id) {
  for (auto it = g_controllers.begin(); it != g_controllers.end(); ++it) {
    if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == id) {
      SDL_GameControllerClose(*it);
      g_controllers.erase(it);
      return;
    }
  }
}

// A dialog of controls: A is Space on the focused control, B and Start are
// Escape, the D-pad moves as the arrows do.
bool DialogButton(uint8_t button) {
  if (!DialogIsOpen()) return false;
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: DialogSendKey(DialogKey::kSpace); break;
    case SDL_CONTROLLER_BUTTON_B:
    case SDL_CONTROLLER_BUTTON_START: DialogSendKey(DialogKey::kEscape); break;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: DialogSendKey(DialogKey::kLeft); break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: DialogSendKey(DialogKey::kRight); break;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: DialogSendKey(DialogKey::kUp); break;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: DialogSendKey(DialogKey::kDown); break;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: DialogSendKey(DialogKey::kBackTab); break;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: DialogSendKey(DialogKey::kTab); break;
    default: break;
  }
  return true;
}

bool BoxButton(uint8_t button) {
  DialogBox* box = OpenBox();
  if (!box) return DialogButton(button);
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: box->OnKey(DialogKey::kEnter); break;
    case SDL_CONTROLLER_BUTTON_B:
    case SDL_CONTROLLER_BUTTON_START: box->OnKey(DialogKey::kEscape); break;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: box->OnKey(DialogKey::kLeft); break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: box->OnKey(DialogKey::kRight); break;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: box->OnKey(DialogKey::kUp); break;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: box->OnKey(DialogKey::kDown); break;
    default: break;
  }
  return true;
}

void EngineControllerButton(uint8_t button, bool down) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: EngineButton(kMsgLButtonDown, down); break;
    case SDL_CONTROLLER_BUTTON_B: EngineButton(kMsgRButtonDown, down); break;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: EngineKey(kVkLeft, down); break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: EngineKey(kVkRight, down); break;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: EngineKey(kVkUp, down); break;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: EngineKey(kVkDown, down); break;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: SkipButton(down); break;
    case SDL_CONTROLLER_BUTTON_START: EngineKey(kVkEscape, down); break;
    case SDL_CONTROLLER_BUTTON_Y: EngineKey('A', down); break;       // auto mode
    case SDL_CONTROLLER_BUTTON_X: EngineKey(kVkPrior, down); break;  // the backlog
    default: break;
  }
}

double Tilt(int value) {
  if (std::abs(value) < kDeadZone) return 0;
  double t = (std::abs(value) - kDeadZone) / (32767.0 - kDeadZone);
  return std::copysign(std::min(t, 1.0) * std::min(t, 1.0), value);  // fine control near the centre
}

}  // namespace

void OpenControllers() {
  for (int i = 0; i < SDL_NumJoysticks(); ++i) Open(i);
}

void CloseControllers() {
  for (SDL_GameController* c : g_controllers) SDL_GameControllerClose(c);
  g_controllers.clear();
}

bool HandleControllerEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: Open(e.cdevice.which); return true;
    case SDL_CONTROLLERDEVICEREMOVED: Close(e.cdevice.which); return true;
    case SDL_CONTROLLERBUTTONDOWN:
      if (!BoxButton(e.cbutton.button)) EngineControllerButton(e.cbutton.button, true);
      return true;
    case SDL_CONTROLLERBUTTONUP: EngineControllerButton(e.cbutton.button, false); return true;
    default: return false;
  }
}

void MovePointerWithSticks() {
  uint32_t now = Now();
  uint32_t elapsed = std::min<uint32_t>(now - g_lastMove, 100);
  g_lastMove = now;
  double dx = 0, dy = 0;
  for (SDL_GameController* c : g_controllers) {
    dx += Tilt(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX));
    dy += Tilt(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY));
  }
  if (dx == 0 && dy == 0) {
    g_pointerX = -1;  // the mouse may move it meanwhile: start from where it is next time
    return;
  }
  int x, y;
  GetCursorPos(&x, &y);
  if (g_pointerX < 0) {
    g_pointerX = x;
    g_pointerY = y;
  }
  double step = kFullTiltPixelsPerSecond * elapsed / 1000.0;
  g_pointerX = std::clamp(g_pointerX + dx * step, 0.0, kScreenWidth - 1.0);
  g_pointerY = std::clamp(g_pointerY + dy * step, 0.0, kScreenHeight - 1.0);
  int px = static_cast<int>(g_pointerX), py = static_cast<int>(g_pointerY);
  SetCursorPosition(px, py);
  if (DialogBox* box = OpenBox()) box->OnMouseMove(px, py);
  WarpPointer(px, py);
}

}  // namespace platform::sdl
