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

void ScrambleBytes(uint8_t* data, uint32_t size, uint32_t seed, const char* key46) {
  ScrambleSeed(seed);
  for (uint32_t i = 0; i < size; ++i) data[i] ^= static_cast<uint8_t>(key46[ScrambleDraw() % 46]);
}

}  // namespace qv
