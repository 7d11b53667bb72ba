#include "platform/codepage.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>

namespace platform {

namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// One converter per thread and direction, opened once: opening the first
// loads the code page's module and closing the last unloads it, so a
// converter a call would open and close loaded and unloaded it each time
// (a glyph at a time), racing the loader on another thread.
struct Converter {
  iconv_t cd;
  Converter(const char* to, const char* from) : cd(iconv_open(to, from)) {}
  ~Converter() {
    if (cd != kNoConverter) iconv_close(cd);
  }
};

iconv_t ConverterFor(bool sjisInput) {
  thread_local Converter toUtf8("UTF-8", "CP932"), toSjis("CP932", "UTF-8");
  return sjisInput ? toUtf8.cd : toSjis.cd;
}

// Converts with iconv, replacing what cannot be converted by '?' one input
// character at a time.
std::string Convert(const char* text, size_t len, bool sjisInput) {
  iconv_t cd = ConverterFor(sjisInput);
  if (cd == kNoConverter) return std::string(text, len);
  iconv(cd, nullptr, nullptr, nullptr, nullptr);  // from the initial state
  std::string out;
  out.reserve(len * 2);
  char buffer[256];
  char* in = const_cast<char*>(text);
  size_t inLeft = len;
  while (inLeft > 0) {
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    out.append(buffer, outPtr - buffer);
    if (r == static_cast<size_t>(-1) && errno != E2BIG) {
      size_t skip = 1;
      if (sjisInput) {
        if (IsSjisLead(static_cast<unsigned char>(*in)) && inLeft >= 2) skip = 2;
      } else {
        unsigned char c = static_cast<unsigned char>(*in);
        skip = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        if (skip > inLeft) skip = inLeft;
      }
      out.push_back('?');
      in += skip;
      inLeft -= skip;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  return out;
}

}  // namespace

std::string SjisToUtf8(const char* sjis) { return SjisToUtf8(sjis, std::strlen(sjis)); }

std::string SjisToUtf8(const char* sjis, size_t len) { return Convert(sjis, len, true); }

std::string Utf8ToSjis(const char* utf8) { return Convert(utf8, std::strlen(utf8), false); }

const char* Sjis(const char* utf8Literal) {
  static std::mutex mutex;
  static std::map<std::string, std::string>* cache = new std::map<std::string, std::string>();
  std::lock_guard<std::mutex> lock(mutex);
  auto it = cache->find(utf8Literal);
  if (it == cache->end()) it = cache->emplace(utf8Literal, Utf8ToSjis(utf8Literal)).first;
  return it->second.c_str();
}

unsigned SjisCharToCodePoint(const unsigned char* s, int* length) {
  int len = IsSjisLead(s[0]) && s[1] != 0 ? 2 : 1;
  if (length) *length = len;
  if (s[0] == 0) return 0;
  std::string utf8 = SjisToUtf8(reinterpret_cast<const char*>(s), len);
  const unsigned char* u = reinterpret_cast<const unsigned char*>(utf8.data());
  if (utf8.empty()) return 0;
  if (u[0] < 0x80) return u[0];
  if ((u[0] & 0xE0) == 0xC0 && utf8.size() >= 2) return ((u[0] & 0x1F) << 6) | (u[1] & 0x3F);
  if ((u[0] & 0xF0) == 0xE0 && utf8.size() >= 3) return ((u[0] & 0x0F) << 12) | ((u[1] & 0x3F) << 6) | (u[2] & 0x3F);
  if (utf8.size() >= 4)
    return ((u[0] & 0x07) << 18) | ((u[1] & 0x3F) << 12) | ((u[2] & 0x3F) << 6) | (u[3] & 0x3F);
  return 0;
}

}  // namespace platform
