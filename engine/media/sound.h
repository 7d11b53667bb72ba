// The one sound channel as the script uses it: voices and effects.
#pragma once

namespace qv {

// mode 1 plays once, 2 loops, 3 stops (name "0"). Returns 1.
int PlaySoundClip(const char* name, int mode);

// The backlog's replay of a voice: plays it once on the channel as the voice
// line did, without a trace event or an error box. 1 when it plays.
int ReplayVoice(const char* name);

}  // namespace qv
