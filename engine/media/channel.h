// The one sound channel's resources: the wave pack and the sound buffer.
#pragma once
#include <cstdint>
#include <mutex>

#include "engine/archive/pack.h"

namespace qv {

constexpr uint32_t kWaveBufferSize = 2048000;

extern PackRecord g_wavePack;
extern uint8_t* g_waveBuffer;  // kWaveBufferSize bytes while the channel is open
extern int32_t g_soundSwitch;  // 0: the channel was switched off by an empty folder

// Held by every request while it uses the buffer and the pack, and by the
// close: no request touches the channel once it is closed (the interpreter
// may still run while the main thread shuts down).
extern std::mutex g_channelLock;
extern bool g_channelOpen;

int OpenSoundChannel(const char* folder, const char* packName);
void CloseSoundChannel();

// The music devices of the main loop: reset at start-up, polled every 10 ms, closed at exit.
void ResetMusicDevices(uint32_t window, const char* mediaRoot);
int PollMedia(uint32_t window);
// Main thread: whether the poll has anything to look after (music, a piece of
// MIDI, a movie, a request not yet served); when not, the main loop may rest.
bool MediaNeedsPolling();
// Main thread, under the simulated clock, just after a poll: milliseconds in
// which the next polls would find and change nothing (no request waiting, no
// end, notice or new second of the music and MIDI); 0: the next may.
uint32_t MsUntilMediaPollActs();
void CloseMusicDevices(uint32_t window);

}  // namespace qv
