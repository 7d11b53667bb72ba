// The decoder keeps no ring of its own: the ring always holds the last 4,096
// bytes written, so a reference is a copy from the output itself, d bytes
// back, with the bytes before the start reading as the zero-filled ring.
#include "engine/graphics/lzss.h"

#include <cstring>
#include <new>

#include "engine/core/errorbox.h"
#include "platform/fs.h"

namespace qv {

namespace {

constexpr uint32_t kRingMask = kLzssRingMask;
constexpr uint32_t kRingStart = kLzssRingStart;
constexpr uint32_t kMaxMatch = kLzssMaxMatch;
constexpr uint32_t kMinMatch = kLzssMinMatch;

// How far back in the output the ring position lies when the output holds
// written bytes: 1..4096 (4096 is the byte the next write replaces).
inline uint32_t Distance(uint32_t written, uint32_t ringPosition) {
  uint32_t writePosition = (kRingStart + written) & kRingMask;
  return ((writePosition - ringPosition - 1) & kRingMask) + 1;
}

// Copies length bytes from distance back; the caller guarantees room.
inline void CopyReference(uint8_t* out, uint32_t written, uint32_t distance, uint32_t length) {
  uint8_t* to = out + written;
  if (distance > written) {
    // the first bytes come from the untouched, zero-filled ring
    uint32_t zeros = distance - written;
    uint32_t k = 0;
    for (; k < length && k < zeros; ++k) to[k] = 0;
    for (; k < length; ++k) to[k] = out[written + k - distance];
    return;
  }
  const uint8_t* from = to - distance;
  if (distance >= length) {
    std::memcpy(to, from, length);
  } else {
    for (uint32_t k = 0; k < length; ++k) to[k] = from[k];  // overlapping: repeats what was just written
  }
}

inline uint32_t RingPosition(uint8_t b1, uint8_t b2) { return b1 | ((b2 & 0xF0u) << 4); }

// The bulk of the stream: a whole group (flag plus at most 16 bytes) is in the
// input and the longest possible output (8 x 18) fits, so nothing is checked.
void DecodeWholeGroups(uint8_t* out, uint32_t capacity, const uint8_t* in, uint32_t inLength, uint32_t* readPos,
                       uint32_t* written) {
  uint32_t r = *readPos, w = *written;
  while (inLength - r >= 17 && capacity - w >= 8 * kMaxMatch) {
    uint32_t flags = in[r++];
    if (flags == 0xFF) {
      std::memcpy(out + w, in + r, 8);
      r += 8;
      w += 8;
      continue;
    }
    for (int item = 0; item < 8; ++item, flags >>= 1) {
      if (flags & 1) {
        out[w++] = in[r++];
        continue;
      }
      uint8_t b1 = in[r], b2 = in[r + 1];
      r += 2;
      uint32_t length = (b2 & 0x0Fu) + kMinMatch;
      CopyReference(out, w, Distance(w, RingPosition(b1, b2)), length);
      w += length;
    }
  }
  *readPos = r;
  *written = w;
}

// The end of the stream, every read and write checked.
void DecodeTail(uint8_t* out, uint32_t capacity, const uint8_t* in, uint32_t inLength, uint32_t readPos,
                uint32_t* written) {
  uint32_t r = readPos, w = *written;
  while (r < inLength && w < capacity) {
    uint32_t flags = in[r++];
    for (int item = 0; item < 8 && w < capacity; ++item, flags >>= 1) {
      if (flags & 1) {
        if (r >= inLength) break;
        out[w++] = in[r++];
        continue;
      }
      if (inLength - r < 2) {
        r = inLength;  // a reference cut short is dropped
        break;
      }
      uint8_t b1 = in[r], b2 = in[r + 1];
      r += 2;
      uint32_t length = (b2 & 0x0Fu) + kMinMatch;
      if (length > capacity - w) length = capacity - w;
      CopyReference(out, w, Distance(w, RingPosition(b1, b2)), length);
      w += length;
    }
  }
  *written = w;
}

}  // namespace

uint32_t LzssDecode(uint8_t* destination, uint32_t capacity, const uint8_t* source, uint32_t sourceLength) {
  uint32_t readPos = 0, written = 0;
  DecodeWholeGroups(destination, capacity, source, sourceLength, &readPos, &written);
  DecodeTail(destination, capacity, source, sourceLength, readPos, &written);
  return written;
}

int LzssDecodeFile(const char* path, uint8_t* destination, uint32_t capacity) {
  platform::FileHandle file = platform::FileOpen(path, platform::kRead, platform::kOpenExisting);
  if (file == platform::kInvalidFile) return -1;
  int64_t size = platform::FileSize(file);
  if (size < 0 || size > static_cast<int64_t>(kLzssFileLimit)) {
    platform::FileClose(file);
    return -1;
  }
  // only what the file holds: the decoder reads no further than what was read
  uint8_t* packed = new (std::nothrow) uint8_t[size > 0 ? size : 1];
  if (!packed) {
    platform::FileClose(file);
    ErrorBox(J("デコード用メモリが作成できませんでした"));
    return -1;
  }
  uint32_t got = 0;
  int read = platform::FileSeek(file, 0) && platform::FileRead(file, packed, static_cast<uint32_t>(size), &got);
  platform::FileClose(file);
  int result = read ? static_cast<int>(LzssDecode(destination, capacity, packed, got)) : -1;
  delete[] packed;
  return result;
}

}  // namespace qv
