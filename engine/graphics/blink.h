// The eye blinker: after a transition it steps the eye frames of blink
// pictures (held on picture surface 10) onto the display surface and straight
// into the window, on the main window's 50 ms timer.
#pragma once
#include <atomic>
#include <cstdint>

namespace qv {

constexpr int kBlinkFrameSurface = 10;

// 1 lets the blinker run; transitions and modal dialogs pass 0 while they run.
// Process-wide, not saved.
extern std::atomic<int32_t> g_blinkEnable;
void SetBlinkEnabled(int flag);

// The blink-active flag: the live flag the blinker reads (g_blinkActive) and
// its copy in the game state, set together. Clearing it also waits for a
// blinker tick that is drawing to end, so the caller may then change the
// scene and picture surface 10 without the blinker reading them.
void SetBlinkActive(int32_t flag);
// End of a transition: blinking starts for the blink pictures the last
// composition found.
void StartPendingBlink();

// One tick of the blinker (main thread, every 50 ms unless the window closes).
void BlinkerStep();
// Whether a tick would step the eyes (else the main loop need not wake for it).
bool BlinkerWouldStep();

}  // namespace qv
