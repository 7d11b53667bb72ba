// RIFF WAVE images as the sound channel plays them: PCM 8/16/24/32-bit and
// 32/64-bit float, Microsoft ADPCM and IMA ADPCM, mono or stereo, any rate
// from 1,000 to 384,000 Hz, decoded to the mixer's 44,100 Hz stereo.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qv {

// Decodes the image in data[0..size) into interleaved stereo 16-bit frames
// at 44,100 Hz. Returns 1, or 0 when it is not a WAVE image this engine can
// play (out is then empty). A data chunk longer than the image plays as far
// as the image goes.
int DecodeWave(const uint8_t* data, size_t size, std::vector<int16_t>* out);

}  // namespace qv
