#include "engine/media/music.h"

namespace qv {

// No CD-audio device is driven yet: the play time is 0 and nothing is pending.
int GetCdPlayTime(uint32_t, int32_t* out) {
  *out = 0;
  return 0;
}

}  // namespace qv
