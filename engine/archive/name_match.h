// The name rule shared by the pack index and the eye-blink table: a stored
// name matches a requested one when it begins with it, ASCII letters
// compared without regard to case, byte by byte (Shift-JIS bytes included).
#pragma once
#include <cstddef>

namespace qv {

inline unsigned char FoldAsciiCase(unsigned char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

// storedCapacity bounds the stored name, which need not be NUL-terminated.
inline bool NameBeginsWith(const char* stored, size_t storedCapacity, const char* requested) {
  for (size_t i = 0; requested[i] != '\0'; ++i) {
    if (i >= storedCapacity) return false;
    unsigned char want = static_cast<unsigned char>(requested[i]);
    unsigned char have = static_cast<unsigned char>(stored[i]);
    if (have == '\0' || FoldAsciiCase(have) != FoldAsciiCase(want)) return false;
  }
  return true;
}

}  // namespace qv
