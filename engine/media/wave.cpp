#include "engine/media/wave.h"

#include <algorithm>
#include <cstring>

namespace qv {

namespace {

constexpr uint32_t kOutRate = 44100;
constexpr uint16_t kTagPcm = 1, kTagMsAdpcm = 2, kTagFloat = 3, kTagImaAdpcm = 0x11, kTagExtensible = 0xFFFE;

uint32_t Le(const uint8_t* p, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

int16_t Clamp16(int32_t v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

struct Format {
  uint16_t tag = 0, channels = 0, blockAlign = 0, bits = 0;
  uint32_t rate = 0;
  const uint8_t* extra = nullptr;  // the bytes after cbSize
  size_t extraSize = 0;
};

bool ReadFormat(const uint8_t* p, size_t size, Format* f) {
  if (size < 16) return false;
  f->tag = static_cast<uint16_t>(Le(p, 2));
  f->channels = static_cast<uint16_t>(Le(p + 2, 2));
  f->rate = Le(p + 4, 4);
  f->blockAlign = static_cast<uint16_t>(Le(p + 12, 2));
  f->bits = static_cast<uint16_t>(Le(p + 14, 2));
  if (size >= 18) {
    size_t cb = Le(p + 16, 2);
    f->extra = p + 18;
    f->extraSize = std::min(cb, size - 18);
  }
  if (f->tag == kTagExtensible) {
    if (f->extraSize < 22) return false;
    f->tag = static_cast<uint16_t>(Le(f->extra + 6, 2));  // the sub-format GUID's first field
  }
  return f->channels >= 1 && f->channels <= 2 && f->rate >= 1000 && f->rate <= 384000;
}

// One sample of integer or float PCM, as a 16-bit value.
int16_t PcmSample(const uint8_t* p, const Format& f) {
  if (f.tag == kTagFloat) {
    double v;
    if (f.bits == 32) {
      float x;
      std::memcpy(&x, p, 4);
      v = x;
    } else {
      std::memcpy(&v, p, 8);
    }
    if (!(v == v)) v = 0;  // NaN plays as silence
    return Clamp16(static_cast<int32_t>(std::clamp(v, -1.0, 1.0) * 32767.0));
  }
  switch (f.bits) {
    case 8: return static_cast<int16_t>((p[0] - 128) << 8);
    case 16: return static_cast<int16_t>(Le(p, 2));
    case 24: return static_cast<int16_t>(Le(p + 1, 2));
    default: return static_cast<int16_t>(Le(p + 2, 2));
  }
}

bool DecodePcm(const uint8_t* p, size_t size, const Format& f, std::vector<int16_t>* mono2) {
  bool ok = f.tag == kTagFloat ? (f.bits == 32 || f.bits == 64)
                               : (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32);
  if (!ok) return false;
  size_t bytes = f.bits / 8, frame = bytes * f.channels;
  size_t frames = size / frame;
  mono2->resize(frames * 2);
  for (size_t i = 0; i < frames; ++i) {
    const uint8_t* s = p + i * frame;
    int16_t l = PcmSample(s, f);
    (*mono2)[2 * i] = l;
    (*mono2)[2 * i + 1] = f.channels == 2 ? PcmSample(s + bytes, f) : l;
  }
  return true;
}

const int kMsAdaptation[16] = {230, 230, 230, 230, 307, 409, 512, 614, 768, 614, 512, 409, 307, 230, 230, 230};
const int kMsCoefficients[7][2] = {{256, 0}, {512, -256}, {0, 0}, {192, 64}, {240, 0}, {460, -208}, {392, -232}};

struct MsChannel {
  int c1, c2, delta, s1, s2;
};

int16_t MsNibble(MsChannel* c, int nibble) {
  int signedNibble = nibble >= 8 ? nibble - 16 : nibble;
  int32_t predicted = ((c->s1 * c->c1 + c->s2 * c->c2) >> 8) + signedNibble * c->delta;
  int16_t s = Clamp16(predicted);
  c->s2 = c->s1;
  c->s1 = s;
  c->delta = std::max(16, kMsAdaptation[nibble] * c->delta / 256);
  return s;
}

bool DecodeMsAdpcm(const uint8_t* p, size_t size, const Format& f, std::vector<int16_t>* out) {
  int ch = f.channels;
  size_t block = f.blockAlign;
  if (f.bits != 4 || block < static_cast<size_t>(7 * ch)) return false;
  int coefficients[256][2];
  int count = 7;
  std::memcpy(coefficients, kMsCoefficients, sizeof kMsCoefficients);
  if (f.extraSize >= 4) {
    int n = static_cast<int>(Le(f.extra + 2, 2));
    if (n >= 1 && n <= 256 && f.extraSize >= 4 + static_cast<size_t>(n) * 4) {
      count = n;
      for (int i = 0; i < n; ++i) {
        coefficients[i][0] = static_cast<int16_t>(Le(f.extra + 4 + 4 * i, 2));
        coefficients[i][1] = static_cast<int16_t>(Le(f.extra + 6 + 4 * i, 2));
      }
    }
  }
  size_t perBlock = (block - 7 * ch) * 2 / ch + 2;
  out->reserve(size / block * perBlock * 2);
  for (size_t at = 0; at + static_cast<size_t>(7 * ch) <= size; at += block) {
    const uint8_t* b = p + at;
    size_t have = std::min(block, size - at);
    MsChannel c[2];
    for (int k = 0; k < ch; ++k) {
      int predictor = std::min<int>(b[k], count - 1);
      c[k].c1 = coefficients[predictor][0];
      c[k].c2 = coefficients[predictor][1];
      c[k].delta = static_cast<int16_t>(Le(b + ch + 2 * k, 2));
      c[k].s1 = static_cast<int16_t>(Le(b + 3 * ch + 2 * k, 2));
      c[k].s2 = static_cast<int16_t>(Le(b + 5 * ch + 2 * k, 2));
    }
    auto emit = [&](int16_t l, int16_t r) {
      out->push_back(l);
      out->push_back(ch == 2 ? r : l);
    };
    emit(static_cast<int16_t>(c[0].s2), static_cast<int16_t>(c[ch - 1].s2));
    emit(static_cast<int16_t>(c[0].s1), static_cast<int16_t>(c[ch - 1].s1));
    const uint8_t* nibbles = b + 7 * ch;
    size_t nibbleBytes = have - 7 * ch;
    for (size_t i = 0; i < nibbleBytes; ++i) {
      int hi = nibbles[i] >> 4, lo = nibbles[i] & 0x0F;
      if (ch == 2) {
        int16_t l = MsNibble(&c[0], hi);
        emit(l, MsNibble(&c[1], lo));
      } else {
        int16_t a = MsNibble(&c[0], hi);
        emit(a, a);
        int16_t s = MsNibble(&c[0], lo);
        emit(s, s);
      }
    }
  }
  return true;
}

const int kImaSteps[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
const int kImaIndexShift[8] = {-1, -1, -1, -1, 2, 4, 6, 8};

struct ImaChannel {
  int predictor, index;
};

int16_t ImaNibble(ImaChannel* c, int nibble) {
  int step = kImaSteps[c->index];
  int diff = step >> 3;
  if (nibble & 1) diff += step >> 2;
  if (nibble & 2) diff += step >> 1;
  if (nibble & 4) diff += step;
  c->predictor = Clamp16(nibble & 8 ? c->predictor - diff : c->predictor + diff);
  c->index = std::clamp(c->index + kImaIndexShift[nibble & 7], 0, 88);
  return static_cast<int16_t>(c->predictor);
}

// Each block: per channel a 4-byte header (first sample, step index), then
// per channel 4 bytes (8 samples, low nibble first) in turn.
bool DecodeImaAdpcm(const uint8_t* p, size_t size, const Format& f, std::vector<int16_t>* out) {
  int ch = f.channels;
  size_t block = f.blockAlign, header = 4 * static_cast<size_t>(ch);
  if (f.bits != 4 || block <= header || (block - header) % header != 0) return false;
  for (size_t at = 0; at + header <= size; at += block) {
    const uint8_t* b = p + at;
    size_t have = std::min(block, size - at);
    ImaChannel c[2];
    int16_t first[2];
    for (int k = 0; k < ch; ++k) {
      c[k].predictor = static_cast<int16_t>(Le(b + 4 * k, 2));
      c[k].index = std::min<int>(b[4 * k + 2], 88);
      first[k] = static_cast<int16_t>(c[k].predictor);
    }
    out->push_back(first[0]);
    out->push_back(first[ch - 1]);
    int16_t group[2][8];
    for (size_t g = header; g + header <= have; g += header) {
      for (int k = 0; k < ch; ++k) {
        const uint8_t* bytes = b + g + 4 * k;
        for (int j = 0; j < 4; ++j) {
          group[k][2 * j] = ImaNibble(&c[k], bytes[j] & 0x0F);
          group[k][2 * j + 1] = ImaNibble(&c[k], bytes[j] >> 4);
        }
      }
      for (int j = 0; j < 8; ++j) {
        out->push_back(group[0][j]);
        out->push_back(group[ch - 1][j]);
      }
    }
  }
  return true;
}

// Linear interpolation to 44,100 Hz, in exact integer steps.
void Resample(const std::vector<int16_t>& in, uint32_t rate, std::vector<int16_t>* out) {
  size_t frames = in.size() / 2;
  if (rate == kOutRate) {
    *out = in;
    return;
  }
  size_t outFrames = static_cast<size_t>((static_cast<uint64_t>(frames) * kOutRate + rate - 1) / rate);
  out->resize(outFrames * 2);
  for (size_t i = 0; i < outFrames; ++i) {
    uint64_t num = static_cast<uint64_t>(i) * rate;
    size_t at = static_cast<size_t>(num / kOutRate);
    int64_t frac = static_cast<int64_t>(num % kOutRate);
    size_t next = at + 1 < frames ? at + 1 : at;
    for (int k = 0; k < 2; ++k) {
      int64_t a = in[2 * at + k], b = in[2 * next + k];
      (*out)[2 * i + k] = static_cast<int16_t>(a + (b - a) * frac / static_cast<int64_t>(kOutRate));
    }
  }
}

}  // namespace

int DecodeWave(const uint8_t* data, size_t size, std::vector<int16_t>* out) {
  out->clear();
  if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) return 0;
  Format f;
  bool haveFormat = false;
  const uint8_t* samples = nullptr;
  size_t sampleBytes = 0;
  for (size_t pos = 12; size - pos >= 8 && !samples;) {
    size_t length = Le(data + pos + 4, 4);
    size_t start = pos + 8;
    size_t have = std::min(length, size - start);
    if (std::memcmp(data + pos, "fmt ", 4) == 0) {
      if (!ReadFormat(data + start, have, &f)) return 0;
      haveFormat = true;
    } else if (std::memcmp(data + pos, "data", 4) == 0) {
      samples = data + start;
      sampleBytes = have;
    }
    if (have < length) break;
    pos = start + length + (length & 1);
    if (pos > size) break;
  }
  if (!haveFormat || !samples) return 0;
  std::vector<int16_t> decoded;
  bool ok = false;
  switch (f.tag) {
    case kTagPcm:
    case kTagFloat: ok = DecodePcm(samples, sampleBytes, f, &decoded); break;
    case kTagMsAdpcm: ok = DecodeMsAdpcm(samples, sampleBytes, f, &decoded); break;
    case kTagImaAdpcm: ok = DecodeImaAdpcm(samples, sampleBytes, f, &decoded); break;
    default: break;
  }
  if (!ok || decoded.empty()) return 0;
  Resample(decoded, f.rate, out);
  return 1;
}

}  // namespace qv
