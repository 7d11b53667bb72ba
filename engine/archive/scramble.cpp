#include "engine/archive/scramble.h"

namespace qv {

namespace {
thread_local uint32_t t_state = 1;
}

void ScrambleSeed(uint32_t seed) { t_state = seed; }

int ScrambleDraw() {
  t_state = t_state * 214013u + 2531011u;
  return static_cast<int>((t_state >> 16) & 0x7FFF);
}

// The state is kept in a local while it runs: a byte store may alias the
// thread's state, which would be read and written back at every byte.
void ScrambleBytes(uint8_t* data, uint32_t size, uint32_t seed, const char* key46) {
  uint32_t state = seed;
  for (uint32_t i = 0; i < size; ++i) {
    state = state * 214013u + 2531011u;
    data[i] ^= static_cast<uint8_t>(key46[((state >> 16) & 0x7FFF) % 46]);
  }
  t_state = state;  // the next draws go on from the last byte's
}

}  // namespace qv
