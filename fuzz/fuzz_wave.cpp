// Sounds are WAVE files from the game's packs and folders: any bytes, decoded
// to the mixer's format. The demo's sounds seed the corpus.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/media/wave.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::vector<int16_t> frames;  // kept, so that only growth allocates
  frames.clear();
  int decoded = qv::DecodeWave(data, size, &frames);
  if (!decoded && !frames.empty()) __builtin_trap();  // a refused image gives nothing to play
  if (frames.size() % 2) __builtin_trap();             // whole stereo frames
  return 0;
}
