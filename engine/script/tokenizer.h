// The script tokenizer: bytes up to one of three stop characters, with
// Shift-JIS pairs kept whole.
#pragma once
#include <cstdint>

namespace qv {

// Copies bytes from text at *position into out (kTokenSize bytes) until one
// of the stops (0: none) is met; a lead byte and its second byte are copied
// together and never compared. A NUL in the text is copied like any byte.
// On a stop: out is terminated, *position moves past the stop, and 1, 2 or 3
// says which stop. After 4,096 bytes without a stop, or at textSize, *position
// is left after what was walked and -1 returned; out then holds the first
// 4,095 bytes, terminated.
int ReadToken(const char* text, int32_t textSize, int32_t* position, char* out, int stop1, int stop2, int stop3);

// The same walk backwards from *position, storing the bytes in the order met
// and without lead-byte handling. On a stop: out terminated, *position one
// byte before the stop, 1/2/3. After copying the byte at 0, or 4,096 bytes,
// -1 (out terminated, at most 4,095 bytes kept).
int ReadTokenBack(const char* text, int32_t* position, char* out, int stop1, int stop2, int stop3);

// atoi as scripts use it: leading white space, an optional sign, digits;
// 32-bit wrap-around on overflow.
int32_t ScriptAtoi(const char* text);

// True for a byte that starts a two-byte Shift-JIS character.
inline bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

}  // namespace qv
