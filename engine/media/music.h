// Music as the commands and the interpreter see it: CD-audio and streamed
// wave requests (served by the main loop's poll) and the play times.
#pragma once
#include <cstdint>

#include "engine/media/midi.h"  // the MIDI player, for the callers that restart the music

namespace qv {

// Copies the CD-audio play time into out and returns the pending CD-audio
// request: non-zero while the main thread has not yet taken it.
int GetCdPlayTime(uint32_t window, int32_t* out);
int GetMidiPlayTime(uint32_t window, int32_t* out);
int GetBgmWavePlayTime(uint32_t window, int32_t* out);

// Mode 1 play once, 2 play repeating, 3 stop; taken by the next poll.
void RequestCdAudio(uint32_t window, int32_t track, int mode);
// Mode 7 play once, 8 play repeating, 9 stop; taken by the next poll.
void RequestBgmWave(uint32_t window, const char* name, int mode);

}  // namespace qv
