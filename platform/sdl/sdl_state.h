// What the parts of the SDL backend share. Main-thread state unless marked.
#pragma once
#include <SDL.h>

#include <atomic>
#include <bitset>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/dialog_box.h"
#include "platform/scaling.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/window.h"

namespace platform::sdl {

struct State {
  SdlOptions options;
  std::thread::id mainThread;

  SDL_Window* window = nullptr;              // main thread only
  std::atomic<bool> windowOpen{false};       // whether there is a window, for any thread
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  bool fullScreen = false;
  bool ownFullScreen = false;  // no window manager: full screen is a borderless window over the display
  bool placed = false;         // the engine has laid the window out once
  bool popup = false;          // laid out without a frame
  // Where and how the window was before full screen, to come back there.
  struct Windowed {
    int x = 0, y = 0, w = 0, h = 0;
    bool maximized = false;
  } windowed;
  PictureRect picture{0, 0, kScreenWidth, kScreenHeight, false};  // in output pixels
  double pixelsPerPointX = 1, pixelsPerPointY = 1;
  bool redrawAll = true;

  // Any thread: the desktop's size, and the backing image's changed region.
  std::atomic<int> desktopW{0}, desktopH{0};
  std::mutex dirtyMutex;
  Rect dirty;
  std::atomic<bool> dirtyPending{false};
  // Any thread: the cursor's wanted visibility, applied by the main thread.
  std::atomic<int> cursorWanted{1};
  int cursorShown = 1;
  // Any thread: when the main thread last pumped (it answers the boxes).
  std::atomic<uint32_t> lastService{0};

  // Sharp scaling: the picture enlarged by whole pixels, then filtered to its place.
  SDL_Texture* prescaled = nullptr;
  int prescaledFactor = 0;

  // Any thread: the player's window choices and the icon, waiting for the
  // main thread; where the window was when it closed.
  std::mutex choicesMutex;
  bool choicesPending = false;
  WindowChoices choices;
  WindowPlace startPlace;  // where the window opens
  bool iconPending = false;
  std::vector<uint32_t> icon;
  int iconW = 0, iconH = 0;
  WindowPlace lastPlace;

  // Messages for the engine, in order.
  std::deque<WindowMessage> input;
  // Keys and buttons the engine has seen go down and not yet up.
  std::bitset<256> engineDown;
};

State& S();
bool OnMainThread();

// sdl_notice.cpp: a notice asked for on any thread is made, shown and let go
// on the main thread as the window renders.
void QueueNotice(const std::string& utf8Text);
void UpdateNotice();  // before a render: makes a new notice, ends an old one
void DrawNotice();    // after the picture
void DropNotice();    // the window closes
void QueueMark(const std::string& utf8Text);  // any thread; "" takes the mark away
void UpdateMark();  // before a render
void DrawMark();    // after the picture
uint32_t MsUntilNoticeEnds();  // 0xFFFFFFFF while none is shown

// sdl_video.cpp
bool OpenVideo(const char* utf8Title);
void CloseVideo();
bool SetFullScreen(bool on);
void PlaceWindow(bool popup);
void RaiseWindow();
void MinimizeWindow(bool minimized);
void Render();
void UpdatePictureRect();
void WindowToPicture(int wx, int wy, int* px, int* py);
void WarpPointer(int px, int py);
void MarkDirty(int x, int y, int w, int h);
// Any thread: the player's window choices and icon; the main thread takes them in ApplyPending.
void SetChoices(const WindowChoices& c);
void SetIcon(const std::vector<uint32_t>& argb, int w, int h);
bool LastPlace(WindowPlace* out);
void ApplyPending();
// 5-5-5 to the texture's 8-8-8 (ARGB), indexed by the 15 colour bits.
const uint32_t* ExpandTable();

// sdl_x11.cpp: what X says of the window (false, true where X cannot tell).
struct RealWindow {
  int x, y, w, h;  // the client area in root coordinates
  bool fullScreen, maximized;
};
bool RealWindowState(SDL_Window* window, RealWindow* out);
bool WindowManagerRuns(SDL_Window* window);

// sdl_input.cpp: SDL events to window messages, or to the open box.
void PumpEvents();
// Sleeps until an event comes (another thread's wake-up too), at most ms.
void WaitForEvents(uint32_t ms);
// Any thread: ends that sleep; coalesced, so a burst of presents is one event.
void WakeMainThread();
void RegisterWakeEvent();
void QueueMessage(uint32_t message, uint32_t wparam, int32_t lparam);
void EngineKey(uint8_t vk, bool down);
void EngineButton(uint32_t downMessage, bool down);
void ReleaseEverything();
int VirtualKeyOf(SDL_Keycode key);
bool BoxKeyOf(SDL_Keycode key, uint16_t mod, DialogKey* out);

// sdl_gamepad.cpp
void OpenControllers();
void CloseControllers();
bool HandleControllerEvent(const SDL_Event& e);
void MovePointerWithSticks();

// sdl_boxes.cpp: message boxes and dialogs inside the window.
int ShowBox(const DialogSpec& desc, bool errorReported);
DialogBox* OpenBox();  // the box shown now, if any
void ActivateNextBox();
void FinishAnsweredBox();
void AbandonAllBoxes();
void PaintBoxOverlay(bool* changed, Rect* area, const uint16_t** pixels);

// sdl_own_box.cpp: a box in a small window of its own, when there is no game
// window to show it in. Returns its answer, or false when no window could be made.
bool ShowBoxInOwnWindow(const DialogSpec& desc, int* answer);

}  // namespace platform::sdl
