// The scramble generator shared by pack indexes, the save file and the
// screen effects' random choices: a linear congruential generator with one
// state per thread, 1 in every new thread.
#pragma once
#include <cstdint>

namespace qv {

void ScrambleSeed(uint32_t seed);
// state = state * 214013 + 2531011; yields bits 16-30 (0..32767).
int ScrambleDraw();

// XORs data[i] with key[draw() % 46] for every byte, after seeding.
void ScrambleBytes(uint8_t* data, uint32_t size, uint32_t seed, const char* key46);

}  // namespace qv
