// LZSS as the GR pictures use it: a 4,096-byte ring that starts zero-filled
// with the write position at 4,078, flag bytes read from the low bit up (1: a
// literal byte; 0: a two-byte reference of 12-bit ring position and 4-bit
// length - 3, the position's high nibble in the second byte's upper half).
#pragma once
#include <cstdint>

namespace qv {

constexpr uint32_t kLzssFileLimit = 4000000;  // largest compressed file LzssDecodeFile takes

// The scheme's ring and match lengths, shared by the decoder and the encoder.
constexpr uint32_t kLzssRingSize = 4096;
constexpr uint32_t kLzssRingMask = kLzssRingSize - 1;
constexpr uint32_t kLzssRingStart = 4078;
constexpr uint32_t kLzssMaxMatch = 18;
constexpr uint32_t kLzssMinMatch = 3;

// Decodes source into destination, writing at most capacity bytes; decoding
// ends when the input runs out at any read or the destination is full.
// Returns the number of bytes written.
uint32_t LzssDecode(uint8_t* destination, uint32_t capacity, const uint8_t* source, uint32_t sourceLength);

// Decodes the file at path (a Windows path) into destination. Returns the
// bytes written, or -1 when the file cannot be opened or read, is larger than
// kLzssFileLimit, or its work buffer cannot be had (after the error box).
int LzssDecodeFile(const char* path, uint8_t* destination, uint32_t capacity);

// The most bytes LzssEncode can produce for size input bytes.
constexpr uint32_t LzssEncodeBound(uint32_t size) { return size + size / 8 + 1; }

// Compresses source into destination (capacity bytes) so that LzssDecode
// gives it back exactly. Returns the compressed size, or -1 when it does not
// fit or the work memory cannot be had.
int LzssEncode(uint8_t* destination, uint32_t capacity, const uint8_t* source, uint32_t sourceLength);

}  // namespace qv
