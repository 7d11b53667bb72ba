// The one sound channel as the script uses it: voices and effects.
#pragma once

namespace qv {

// mode 1 plays once, 2 loops, 3 stops (name "0"). Returns 1.
int PlaySoundClip(const char* name, int mode);

}  // namespace qv
