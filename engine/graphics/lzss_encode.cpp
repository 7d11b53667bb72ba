// The encoder works on the zero-filled ring's first 4,078 bytes followed by the
// input, so position q of that work area sits at ring position q mod 4,096 and
// the ring's starting zeros can be referred to like any earlier bytes.
// Matches are found through hash chains of 3-byte prefixes, with one step of
// lazy matching (a literal first when the next position matches longer).
#include <cstring>
#include <new>

#include "engine/graphics/lzss.h"

namespace qv {

namespace {

constexpr uint32_t kRingSize = kLzssRingSize;
constexpr uint32_t kRingMask = kLzssRingMask;
constexpr uint32_t kRingStart = kLzssRingStart;
constexpr uint32_t kMaxMatch = kLzssMaxMatch;
constexpr uint32_t kMinMatch = kLzssMinMatch;
constexpr uint32_t kMaxDistance = kRingSize - 1;
constexpr int kHashBits = 15;
constexpr int kMaxChain = 96;

struct Matcher {
  const uint8_t* work;  // ring zeros, then the input
  uint32_t total;
  uint32_t inserted;  // positions below this are in the chains
  int32_t head[1 << kHashBits];
  int32_t prev[kRingSize];
};

inline uint32_t Hash3(const uint8_t* p) {
  uint32_t v = (static_cast<uint32_t>(p[0]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[2];
  return (v * 2654435761u) >> (32 - kHashBits);
}

void InsertUpTo(Matcher* m, uint32_t end) {
  for (; m->inserted < end; ++m->inserted) {
    uint32_t q = m->inserted;
    if (q + kMinMatch > m->total) continue;
    uint32_t h = Hash3(m->work + q);
    m->prev[q & kRingMask] = m->head[h];
    m->head[h] = static_cast<int32_t>(q);
  }
}

// The longest earlier occurrence (within reach of the ring) of the bytes at
// cur; may run into the bytes being produced, as the decoder allows.
uint32_t LongestMatch(Matcher* m, uint32_t cur, uint32_t* from) {
  InsertUpTo(m, cur);
  uint32_t limit = m->total - cur < kMaxMatch ? m->total - cur : kMaxMatch;
  if (limit < kMinMatch) return 0;
  const uint8_t* here = m->work + cur;
  uint32_t best = 0;
  int chain = kMaxChain;
  for (int32_t c = m->head[Hash3(here)]; c >= 0 && cur - static_cast<uint32_t>(c) <= kMaxDistance && chain-- > 0;
       c = m->prev[c & kRingMask]) {
    const uint8_t* there = m->work + c;
    if (there[best] != here[best]) continue;
    uint32_t length = 0;
    while (length < limit && there[length] == here[length]) ++length;
    if (length > best) {
      best = length;
      *from = static_cast<uint32_t>(c);
      if (best == limit) break;
    }
  }
  return best >= kMinMatch ? best : 0;
}

struct Writer {
  uint8_t* out;
  uint32_t capacity;
  uint32_t size;
  uint32_t flagAt;
  int items;  // items in the current group; 8 starts a new one
  bool overflow;
};

bool Reserve(Writer* w, uint32_t bytes) {
  if (w->items == 8) {
    if (w->capacity - w->size < 1) return false;
    w->flagAt = w->size;
    w->out[w->size++] = 0;
    w->items = 0;
  }
  return w->capacity - w->size >= bytes;
}

void PutLiteral(Writer* w, uint8_t byte) {
  if (w->overflow || !Reserve(w, 1)) {
    w->overflow = true;
    return;
  }
  w->out[w->flagAt] = static_cast<uint8_t>(w->out[w->flagAt] | (1u << w->items));
  w->out[w->size++] = byte;
  ++w->items;
}

void PutReference(Writer* w, uint32_t ringPosition, uint32_t length) {
  if (w->overflow || !Reserve(w, 2)) {
    w->overflow = true;
    return;
  }
  w->out[w->size++] = static_cast<uint8_t>(ringPosition & 0xFF);
  w->out[w->size++] = static_cast<uint8_t>(((ringPosition >> 4) & 0xF0) | (length - kMinMatch));
  ++w->items;
}

void EncodeAll(Matcher* m, Writer* w) {
  uint32_t cur = kRingStart;
  uint32_t length = 0, from = 0;
  bool known = false;  // length/from already hold the match at cur
  while (cur < m->total && !w->overflow) {
    if (!known) length = LongestMatch(m, cur, &from);
    known = false;
    if (length && length < kMaxMatch && cur + 1 < m->total) {
      uint32_t nextFrom = 0;
      uint32_t next = LongestMatch(m, cur + 1, &nextFrom);
      if (next > length) {
        PutLiteral(w, m->work[cur]);
        ++cur;
        length = next;
        from = nextFrom;
        known = true;
        continue;
      }
    }
    if (length) {
      PutReference(w, from & kRingMask, length);
      cur += length;
    } else {
      PutLiteral(w, m->work[cur]);
      ++cur;
    }
  }
}

}  // namespace

int LzssEncode(uint8_t* destination, uint32_t capacity, const uint8_t* source, uint32_t sourceLength) {
  if (sourceLength > 0x7FFFFFFFu - kRingStart) return -1;
  uint32_t total = kRingStart + sourceLength;
  uint8_t* work = new (std::nothrow) uint8_t[total]();
  Matcher* m = new (std::nothrow) Matcher;
  int result = -1;
  if (work && m) {
    if (sourceLength) std::memcpy(work + kRingStart, source, sourceLength);
    m->work = work;
    m->total = total;
    m->inserted = 0;
    std::memset(m->head, 0xFF, sizeof m->head);
    std::memset(m->prev, 0xFF, sizeof m->prev);
    Writer w{destination, capacity, 0, 0, 8, false};
    EncodeAll(m, &w);
    if (!w.overflow) result = static_cast<int>(w.size);
  }
  delete m;
  delete[] work;
  return result;
}

}  // namespace qv
