// The game window as the engine sees it: a queue of window messages for the
// main thread, the keyboard state, the cursor, and the 800x600 16-bit backing
// image that Present copies into and the backend shows.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/scaling.h"

namespace platform {

// Message numbers keep the values the engine's window procedure was written for.
enum : uint32_t {
  kMsgCreate = 0x0001, kMsgDestroy = 0x0002, kMsgPaint = 0x000F, kMsgClose = 0x0010,
  kMsgQuit = 0x0012, kMsgActivateApp = 0x001C, kMsgKeyDown = 0x0100, kMsgKeyUp = 0x0101,
  kMsgCommand = 0x0111, kMsgTimer = 0x0113, kMsgMouseMove = 0x0200, kMsgLButtonDown = 0x0201,
  kMsgLButtonUp = 0x0202, kMsgRButtonDown = 0x0204, kMsgRButtonUp = 0x0205,
  kMsgMButtonDown = 0x0207, kMsgMButtonUp = 0x0208, kMsgMouseWheel = 0x020A,
  kMsgDisplayChange = 0x007E, kMsgMciNotify = 0x03B9, kMsgUser = 0x0400,
};

// Virtual-key codes.
enum : uint8_t {
  kVkLButton = 0x01, kVkRButton = 0x02, kVkMButton = 0x04, kVkBack = 0x08, kVkReturn = 0x0D,
  kVkTab = 0x09, kVkShift = 0x10, kVkControl = 0x11, kVkMenu = 0x12, kVkEscape = 0x1B, kVkSpace = 0x20,
  kVkPrior = 0x21, kVkNext = 0x22, kVkEnd = 0x23, kVkHome = 0x24, kVkLeft = 0x25, kVkUp = 0x26, kVkRight = 0x27, kVkDown = 0x28, kVkInsert = 0x2D, kVkF4 = 0x73,
  kVkF5 = 0x74, kVkF9 = 0x78, kVkF12 = 0x7B,
};

struct WindowMessage {
  uint32_t message = 0;
  uint32_t wparam = 0;
  int32_t lparam = 0;
  int32_t x = 0, y = 0;  // cursor position in client coordinates when the message was made
};

constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;

// Main thread: takes the next message (posted ones first, then the backend's
// input); false when none is waiting. Updates the keyboard state as it goes,
// and first lets the backend pump its devices and show the picture.
bool PeekWindowMessage(WindowMessage* out);
// True on the thread that takes the window's messages (the main thread).
bool OnWindowThread();
// The cursor position of the last message taken, in client coordinates.
void GetMessagePos(int* x, int* y);
// The window's timer: a kMsgTimer (wparam 1) whenever period ms have passed
// and no other message waits. 0 stops it.
void SetWindowTimer(uint32_t periodMs);
// Milliseconds until the timer's next message is due (0: now; 0xFFFFFFFF: stopped).
uint32_t MsUntilWindowTimer();
// Any thread: queues a message for the main thread.
void PostWindowMessage(const WindowMessage& m);
// Whether the backend lets the main thread sleep until its devices or another
// thread have something for it (the SDL window under the real clock).
bool CanRestForMessages();
// Main thread: that sleep, at most ms (returns at once when a message waits).
void RestForMessages(uint32_t ms);
// Any thread: ends the main thread's rest: a message was sent, a picture or a
// box is there to be shown.
void WakeWindowThread();
// Main thread, under the simulated clock: milliseconds in which a look for a
// message cannot find one but the timer's, nor change anything, unless the
// window is woken (0: the next look may; the real clock: always 0). The
// timer's messages are left to WindowTimerPassSleeps.
uint32_t MsUntilWindowInput();
// Whether a timer message now would do anything (set once by the engine;
// read under the simulated clock by whichever thread hands the turn over).
void SetWindowTimerActs(bool (*acts)());
// For SleepUntilWindowWoken: a pass at `now` that would find only the timer,
// due with nothing to do, takes it as the pass would have.
bool WindowTimerPassSleeps(uint32_t now);

// The keyboard state as the main thread's messages left it (high bit: down).
// Any thread; a table that other threads read is written byte by byte, whole.
void GetKeyboardState(uint8_t table[256]);
// One byte of such a table, read whole while another thread may write it.
uint8_t ReadKeyState(const uint8_t table[256], int vk);
// The cursor's current position in client coordinates.
void GetCursorPos(int* x, int* y);
void ShowCursor(bool show);

// The desktop the window lives on, as the engine sees it: 800x600 while the
// display is switched to full screen.
int ScreenWidth();
int ScreenHeight();
int ScreenBitsPerPixel();

// Main thread: the main window appears on creation and goes on destruction.
void OpenMainWindow(const char* sjisTitle);
void CloseMainWindow();
// Main thread: switches the display to 800x600 full screen, or back to the
// desktop. When the mode changed, a kMsgDisplayChange is posted (wparam: bits
// per pixel, lparam: width | height << 16) and the result is true.
bool ChangeDisplayTo800x600();
bool RestoreDisplayMode();
bool IsDisplayChanged();

// The main window's frame and outer rectangle in screen coordinates, as the
// window procedure last laid it out.
struct WindowPlacement {
  bool open = false, popup = false;
  int x = 0, y = 0, w = 0, h = 0;
};
void PlaceMainWindow(bool popup, int x, int y, int w, int h);
WindowPlacement GetWindowPlacement();
void RaiseMainWindow();

// The player's choices for the window: its size in a window, how full screen
// scales the picture, and where it was (its client area on the desktop).
struct WindowPlace {
  bool known = false;
  int x = 0, y = 0, w = 0, h = 0;
};
struct WindowChoices {
  WindowScale size = WindowScale::k1x;
  ScaleFilter fullScreen = ScaleFilter::kAuto;
  WindowPlace place;  // where the window opens (kFree: its size too); off every display: centred
};
// Any thread. Before the window opens: the size and place it opens with (a
// choice the command line made wins). Once it is open: the window takes the
// new size (kFree keeps what it has) and scaling at once, the place unused.
void SetWindowChoices(const WindowChoices& choices);
// Where the window is (in full screen: where it comes back to), or was when
// it closed; known false when there never was a window anybody saw.
WindowPlace CurrentWindowPlace();
// Any thread: the window's icon, w x h pixels 0xAARRGGBB, top row first.
void SetWindowIcon(const std::vector<uint32_t>& argb, int w, int h);
// Main thread: minimises the main window (true) or shows it again as it was;
// traced as "window" with "minimized".
void MinimizeMainWindow(bool minimized);
// Moves the pointer to (x, y) of the screen the engine sees; grabs or frees it.
void SetCursorPos(int x, int y);
void CaptureMouse(bool on);

// Copies the w x h rectangle at (sx, sy) of a 16-bit bottom-up surface to
// (x, y) of the backing image, clipped to both; the rest keeps what it had.
// Called from any thread; the backend is told which rows changed (none when
// the picture was the same), so presenting it again costs one comparison.
void PresentToWindow(const uint16_t* pixels, int surfaceWidth, int surfaceHeight,
                     int x, int y, int w, int h, int sx, int sy);
// PresentToWindow of the very pixels and rectangles of the last present that
// copied anything, the caller knowing them unchanged since: the backing image
// holds them already, so only the trace and the backend hear of it. False,
// doing nothing, when another present came between (present in full then).
bool PresentUnchangedToWindow(const uint16_t* pixels, int surfaceWidth, int surfaceHeight, int x, int y, int w,
                              int h, int sx, int sy);
// Fills the backing image (rows bottom-up, 800 wide) from the whole-window
// rectangle; used by screenshots and tests.
void CopyBackingImage(uint16_t* out800x600);
// Copies the rectangle (x, y, w, h) of the backing image top row first, w
// pixels per row, into out; the rectangle must lie inside the window.
void ReadBackingRect(int x, int y, int w, int h, uint16_t* out);
// Writes what the window shows (the cover when there is one, else the
// backing image) as an RGB PNG file; false when the file cannot be made.
// The picture is taken at once and compressed on a thread of its own; a
// failure there is told on stderr.
bool WriteBackingImagePng(const char* hostPath);
// Waits until every screenshot taken is written.
void FinishScreenshots();
// Any thread: tells the player something for a moment (the window shows it
// over the picture; screenshots never include it); traced as "notice".
void ShowNotice(const std::string& utf8Text);
// Any thread: a mark that stays over the picture's top right corner until it
// is replaced ("" takes it away); drawn by the window only, like a notice.
void ShowStatusMark(const std::string& utf8Text);

// A picture over the whole window (a movie's frame): 800x600 0xAARRGGBB
// pixels, top row first. While it is shown the window shows it instead of
// the backing image, which presents go on updating underneath. Any thread.
// The cover takes the pixels over (a frame is shown without a copy) and
// leaves its old buffer in their place, for the next frame.
void ShowWindowCover(std::vector<uint32_t>* pixels);
void HideWindowCover();
// Copies the rectangle (x, y, w, h) of the cover, top row first, into out;
// false (out untouched) when no cover is shown.
bool ReadCoverRect(int x, int y, int w, int h, uint32_t* out);
// Main thread: what the player sees of the rectangle, the cover (or the
// backing image) with the open dialogs over it, 0xAARRGGBB, top row first.
void ReadShownRect(int x, int y, int w, int h, uint32_t* out);
// The same picture in two steps: what must be taken at that moment (the
// rows in 5-5-5 with the dialogs over them, the cover's own colours), then
// widened row by row at leisure, on any thread.
struct ShownPicture {
  int w = 0, h = 0;
  std::vector<uint16_t> rows;   // top row first
  std::vector<uint32_t> cover;  // the cover's rectangle; empty when none was shown
};
void TakeShownRect(int x, int y, int w, int h, ShownPicture* out);
void WidenShownRow(const ShownPicture& shown, int row, uint32_t* out);

// Records a "present" trace event for every copy into the window.
void SetPresentTracing(bool on);

}  // namespace platform
