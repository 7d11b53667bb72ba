// Shift-JIS (code page 932) <-> UTF-8 at the platform edge: glyphs, message
// boxes, host file names and the trace. Engine texts stay Shift-JIS.
#pragma once
#include <cstddef>
#include <string>

namespace platform {

// True for a byte that starts a two-byte Shift-JIS character.
inline bool IsSjisLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Converts; characters without a mapping become '?' (never fails).
std::string SjisToUtf8(const char* sjis);
std::string SjisToUtf8(const char* sjis, size_t len);
std::string Utf8ToSjis(const char* utf8);

// A Shift-JIS copy of a UTF-8 literal, converted once and kept for the
// process's life; lets engine sources write their Japanese texts readably.
const char* Sjis(const char* utf8Literal);

// The Unicode code point of one Shift-JIS character (one or two bytes), or 0.
unsigned SjisCharToCodePoint(const unsigned char* s, int* length);

}  // namespace platform
