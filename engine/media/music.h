// Music as the interpreter sees it between statements.
#pragma once
#include <cstdint>

namespace qv {

// Copies the CD-audio play time into out and returns the pending CD-audio
// request: non-zero while the main thread has not yet taken it.
int GetCdPlayTime(uint32_t window, int32_t* out);

}  // namespace qv
