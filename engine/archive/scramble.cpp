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
// thread's state, which would be read and written back at every byte. A
// block much longer than the 32,768 draws looks each draw's key character
// up in a table rather than dividing by 46 at every byte.
void ScrambleBytes(uint8_t* data, uint32_t size, uint32_t seed, const char* key46) {
  constexpr uint32_t kDraws = 0x8000;
  uint8_t byDraw[kDraws];
  const bool table = size >= 4 * kDraws;
  if (table)
    for (uint32_t d = 0; d < kDraws; ++d) byDraw[d] = static_cast<uint8_t>(key46[d % 46]);
  uint32_t state = seed;
  for (uint32_t i = 0; i < size; ++i) {
    state = state * 214013u + 2531011u;
    const uint32_t draw = (state >> 16) & 0x7FFF;
    data[i] ^= table ? byDraw[draw] : static_cast<uint8_t>(key46[draw % 46]);
  }
  t_state = state;  // the next draws go on from the last byte's
}

}  // namespace qv
