#include "engine/media/music.h"

#include <cstdio>
#include <cstring>

#include "platform/trace.h"

namespace qv {

namespace {

constexpr int kMidiNameSize = 256;
char g_currentMidi[kMidiNameSize];

}  // namespace

// No CD-audio device is driven yet: the play time is 0 and nothing is pending.
int GetCdPlayTime(uint32_t, int32_t* out) {
  *out = 0;
  return 0;
}

// The player's piece and its requests; the sequencer device that sounds them
// comes with the music player.
int PlayMidi(uint32_t window, const char* name, int mode) {
  if (window == 0 || name == nullptr || name[0] == 0) return 0;
  if (mode == kMidiStopMode) {
    StopMidi();
    return 1;
  }
  if (std::strncmp(name, g_currentMidi, kMidiNameSize) == 0) return 1;
  StopMidi();
  std::snprintf(g_currentMidi, sizeof g_currentMidi, "%.*s", kMidiNameSize - 1, name);
  platform::TraceEvent("midi").Sjis("name", g_currentMidi).Int("mode", mode);
  return 1;
}

int StopMidi() {
  if (g_currentMidi[0] == 0) return 0;
  g_currentMidi[0] = 0;
  platform::TraceEvent("midi").Utf8("name", "").Int("mode", kMidiStopMode);
  return 1;
}

const char* CurrentMidi() { return g_currentMidi; }

}  // namespace qv
