#include "engine/script/tokenizer.h"

#include "engine/script/command.h"

namespace qv {

namespace {

int WhichStop(unsigned char c, int stop1, int stop2, int stop3) {
  if (stop1 != 0 && c == static_cast<unsigned char>(stop1)) return 1;
  if (stop2 != 0 && c == static_cast<unsigned char>(stop2)) return 2;
  if (stop3 != 0 && c == static_cast<unsigned char>(stop3)) return 3;
  return 0;
}

// Keeps the first kTokenSize - 1 bytes so the buffer always has room for its NUL.
void Keep(char* out, int count, char c) {
  if (count < kTokenSize - 1) out[count] = c;
}

void Terminate(char* out, int count) { out[count < kTokenSize - 1 ? count : kTokenSize - 1] = 0; }

}  // namespace

int ReadToken(const char* text, int32_t textSize, int32_t* position, char* out, int stop1, int stop2, int stop3) {
  int32_t p = *position < 0 ? textSize : *position;
  int count = 0;
  while (count < kTokenSize && p < textSize) {
    unsigned char c = static_cast<unsigned char>(text[p]);
    if (IsLeadByte(c)) {
      Keep(out, count++, text[p++]);
      if (p < textSize) Keep(out, count++, text[p++]);
      continue;
    }
    int stop = WhichStop(c, stop1, stop2, stop3);
    if (stop != 0) {
      Terminate(out, count);
      *position = p + 1;
      return stop;
    }
    Keep(out, count++, text[p++]);
  }
  Terminate(out, count);
  *position = p;
  return -1;
}

int ReadTokenBack(const char* text, int32_t* position, char* out, int stop1, int stop2, int stop3) {
  int32_t p = *position;
  int count = 0;
  while (p >= 0) {
    unsigned char c = static_cast<unsigned char>(text[p]);
    int stop = WhichStop(c, stop1, stop2, stop3);
    if (stop != 0) {
      Terminate(out, count);
      *position = p - 1;
      return stop;
    }
    Keep(out, count++, text[p]);
    if (p == 0 || count >= kTokenSize) break;
    --p;
  }
  Terminate(out, count);
  *position = p > 0 ? p - 1 : 0;
  return -1;
}

int32_t ScriptAtoi(const char* text) {
  const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
  while (*s == ' ' || (*s >= '\t' && *s <= '\r')) ++s;
  bool negative = *s == '-';
  if (*s == '-' || *s == '+') ++s;
  uint32_t value = 0;
  while (*s >= '0' && *s <= '9') value = value * 10u + static_cast<uint32_t>(*s++ - '0');
  return static_cast<int32_t>(negative ? 0u - value : value);
}

}  // namespace qv
