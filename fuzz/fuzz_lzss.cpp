// GR pictures come from disc or from a pack: any bytes. The decoder must stay
// inside its destination, and the encoder's output must decode to its input.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/graphics/lzss.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  const uint32_t n = static_cast<uint32_t>(size);
  // the first two bytes choose a capacity, so that short destinations are tried too
  const uint32_t capacity = size >= 2 ? (data[0] | (data[1] << 8)) : 0;
  std::vector<uint8_t> out(capacity + 64, 0xA5);
  uint32_t written = qv::LzssDecode(out.data(), capacity, data, n);
  if (written > capacity) __builtin_trap();
  for (size_t i = capacity; i < out.size(); ++i)
    if (out[i] != 0xA5) __builtin_trap();

  std::vector<uint8_t> packed(qv::LzssEncodeBound(n));
  int packedSize = qv::LzssEncode(packed.data(), static_cast<uint32_t>(packed.size()), data, n);
  if (packedSize < 0) __builtin_trap();
  std::vector<uint8_t> back(size + 1);
  uint32_t got =
      qv::LzssDecode(back.data(), static_cast<uint32_t>(back.size()), packed.data(), static_cast<uint32_t>(packedSize));
  if (got != n || (n && std::memcmp(back.data(), data, size) != 0)) __builtin_trap();
  return 0;
}
