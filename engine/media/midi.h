// The MIDI player: one piece at a time, repeating until stopped or replaced.
#pragma once
#include <cstdint>

namespace qv {

constexpr int kMidiStopMode = 6;

// Mode 6 stops; any other mode plays the named piece (a file in the working
// folder, found without regard to case) from its beginning, unless it is the
// piece already open (letter case ignored), which goes on untouched. Both
// play modes the script uses (4 and 5) repeat. Returns 1 on success or when
// nothing had to change, 0 for a null window, an empty or over-long name, or
// a piece that cannot be opened or started.
int PlayMidi(uint32_t window, const char* name, int mode);
// Closes the open piece; 1 when one was open.
int StopMidi();
// The main window's MM_MCINOTIFY: starts the open piece again when it no
// longer plays. Returns 0 when there is nothing to restart or it fails.
int RestartMidi();
// Main loop's poll: posts MM_MCINOTIFY to the main window for every end the
// synthesizer reached since the last call.
void DeliverMidiNotices();
// The name of the open piece ("" when none), copied into out (260 bytes).
void CurrentMidiPiece(char* out);
// The same, in a buffer of the calling thread's own.
const char* CurrentMidi();

}  // namespace qv
