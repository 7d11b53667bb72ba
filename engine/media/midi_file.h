// Standard MIDI files (format 0 and 1): the tracks merged into one list of
// channel messages with their times, the tempo map applied.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/audio.h"

namespace qv {

// Parses data[0..size). Returns 1 with the events sorted by time (ties in
// track order, then file order) and the piece's length (its last event or
// end-of-track), or 0 when it is not a standard MIDI file of format 0 or 1
// with ticks-per-quarter timing or SMPTE timing.
int ParseMidiFile(const uint8_t* data, size_t size, std::vector<platform::MidiEvent>* events, uint64_t* lengthUs);

}  // namespace qv
