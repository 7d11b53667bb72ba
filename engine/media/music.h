// Music as the interpreter sees it between statements.
#pragma once
#include <cstdint>

namespace qv {

constexpr int kMidiStopMode = 6;

// Copies the CD-audio play time into out and returns the pending CD-audio
// request: non-zero while the main thread has not yet taken it.
int GetCdPlayTime(uint32_t window, int32_t* out);

// Mode 6 stops the music; any other mode plays the named piece from its
// beginning, unless it is the piece already playing, which goes on. 1 on
// success or when nothing had to change; 0 for a null window or an empty name.
int PlayMidi(uint32_t window, const char* name, int mode);
// Closes the piece that plays: 1 when one was playing, else 0.
int StopMidi();
// The piece that plays, "" for none.
const char* CurrentMidi();

}  // namespace qv
