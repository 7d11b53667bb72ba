#include "engine/media/sound.h"

#include "platform/trace.h"

namespace qv {

// Records the request; the channel's playback arrives with the sound commands.
int PlaySoundClip(const char* name, int mode) {
  platform::TraceEvent("sound").Sjis("name", name).Int("mode", mode);
  return 1;
}

}  // namespace qv
