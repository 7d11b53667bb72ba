// Music is standard MIDI files from the game's folders: any bytes, parsed
// into one list of timed channel messages.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/media/midi_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::vector<platform::MidiEvent> events;
  events.clear();
  uint64_t lengthUs = 0;
  if (!qv::ParseMidiFile(data, size, &events, &lengthUs)) return 0;
  for (size_t i = 1; i < events.size(); ++i)
    if (events[i].timeUs < events[i - 1].timeUs) __builtin_trap();  // sorted by time
  return 0;
}
