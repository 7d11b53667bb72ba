#include "engine/media/midi_file.h"

#include <algorithm>

namespace qv {

namespace {

constexpr size_t kMaxEvents = 4000000;     // far beyond any piece; bounds a damaged file's cost
constexpr uint64_t kMaxTick = 1ull << 32;  // a track past this tick ends there

struct RawEvent {
  uint64_t tick;
  uint32_t order;  // track, then place in the track: ties keep the file's order
  uint8_t status, data1, data2;
};

struct TempoChange {
  uint64_t tick;
  uint32_t order;
  uint32_t usPerQuarter;
};

uint32_t Be(const uint8_t* p, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
  return v;
}

// A variable-length quantity of at most four bytes; false past the end.
bool ReadVlq(const uint8_t* p, size_t end, size_t* pos, uint32_t* out) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) {
    if (*pos >= end) return false;
    uint8_t b = p[(*pos)++];
    v = (v << 7) | (b & 0x7F);
    if (!(b & 0x80)) {
      *out = v;
      return true;
    }
  }
  return false;
}

struct TrackReader {
  std::vector<RawEvent>* events;
  std::vector<TempoChange>* tempos;
  uint32_t order;  // runs on across the tracks, so ties keep track order and file order
  uint64_t endTick = 0;
};

// Reads one track chunk's events; a damaged track ends where the damage begins.
void ReadTrack(const uint8_t* p, size_t start, size_t end, TrackReader* t) {
  size_t pos = start;
  uint64_t tick = 0;
  uint8_t running = 0;
  while (pos < end && t->events->size() < kMaxEvents) {
    uint32_t delta;
    if (!ReadVlq(p, end, &pos, &delta)) break;
    tick += delta;
    if (tick > kMaxTick || pos >= end) break;
    uint8_t status = p[pos];
    if (status >= 0x80) {
      ++pos;
    } else if (!running) {
      break;
    } else {
      status = running;
    }
    if (status == 0xFF) {
      if (pos >= end) break;
      uint8_t type = p[pos++];
      uint32_t len;
      if (!ReadVlq(p, end, &pos, &len) || len > end - pos) break;
      if (type == 0x51 && len >= 3) t->tempos->push_back({tick, t->order++, Be(p + pos, 3)});
      pos += len;
      if (type == 0x2F) {
        t->endTick = std::max(t->endTick, tick);
        return;
      }
      continue;
    }
    if (status == 0xF0 || status == 0xF7) {
      uint32_t len;
      if (!ReadVlq(p, end, &pos, &len) || len > end - pos) break;
      pos += len;
      continue;
    }
    if (status >= 0xF0) break;  // a system message has no place in a file
    running = status;
    int dataBytes = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
    if (end - pos < static_cast<size_t>(dataBytes)) break;
    uint8_t d1 = p[pos] & 0x7F, d2 = dataBytes == 2 ? p[pos + 1] & 0x7F : 0;
    pos += static_cast<size_t>(dataBytes);
    t->events->push_back({tick, t->order++, status, d1, d2});
    t->endTick = std::max(t->endTick, tick);
  }
}

// Ticks to microseconds through the tempo map (120 beats a minute until the first change).
class TickClock {
 public:
  TickClock(std::vector<TempoChange>* tempos, uint16_t division) : tempos_(*tempos) {
    std::stable_sort(tempos_.begin(), tempos_.end(), [](const TempoChange& a, const TempoChange& b) {
      return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    if (division & 0x8000) {
      int fps = -static_cast<int8_t>(division >> 8);
      int perFrame = division & 0xFF;
      // 29 frames a second means 29.97 (drop frame)
      smpteUsPerTickNum_ = 1000000ull * (fps == 29 ? 100 : 1);
      smpteUsPerTickDen_ = fps <= 0 ? 0 : static_cast<uint64_t>(fps == 29 ? 2997 : fps) * static_cast<uint64_t>(perFrame);
      smpte_ = true;
    } else {
      ticksPerQuarter_ = division;
    }
  }
  bool Valid() const { return smpte_ ? smpteUsPerTickDen_ != 0 : ticksPerQuarter_ != 0; }
  // Ticks must come in rising order.
  uint64_t Us(uint64_t tick) {
    if (smpte_) return tick * smpteUsPerTickNum_ / smpteUsPerTickDen_;
    while (next_ < tempos_.size() && tempos_[next_].tick <= tick) {
      baseUs_ += (tempos_[next_].tick - baseTick_) * tempo_ / ticksPerQuarter_;
      baseTick_ = tempos_[next_].tick;
      tempo_ = tempos_[next_].usPerQuarter ? tempos_[next_].usPerQuarter : tempo_;
      ++next_;
    }
    return baseUs_ + (tick - baseTick_) * tempo_ / ticksPerQuarter_;
  }

 private:
  std::vector<TempoChange>& tempos_;
  size_t next_ = 0;
  uint64_t baseTick_ = 0, baseUs_ = 0, tempo_ = 500000;
  uint64_t ticksPerQuarter_ = 0;
  bool smpte_ = false;
  uint64_t smpteUsPerTickNum_ = 0, smpteUsPerTickDen_ = 0;
};

}  // namespace

int ParseMidiFile(const uint8_t* data, size_t size, std::vector<platform::MidiEvent>* events, uint64_t* lengthUs) {
  events->clear();
  *lengthUs = 0;
  if (size < 14 || Be(data, 4) != 0x4D546864) return 0;  // "MThd"
  uint32_t headerLength = Be(data + 4, 4);
  if (headerLength < 6 || headerLength > size - 8) return 0;
  uint32_t format = Be(data + 8, 2), tracks = Be(data + 10, 2);
  uint16_t division = static_cast<uint16_t>(Be(data + 12, 2));
  if (format > 1 || tracks == 0) return 0;
  std::vector<RawEvent> raw;
  std::vector<TempoChange> tempos;
  TrackReader reader{&raw, &tempos, 0};
  size_t pos = 8 + headerLength;
  uint32_t found = 0;
  while (found < tracks && size - pos >= 8) {
    uint32_t id = Be(data + pos, 4), length = Be(data + pos + 4, 4);
    size_t start = pos + 8;
    size_t end = length > size - start ? size : start + length;  // a cut file keeps what it has
    if (id == 0x4D54726B) {  // "MTrk"
      ++found;
      ReadTrack(data, start, end, &reader);
    }
    pos = end;
  }
  if (found == 0) return 0;
  TickClock ticks(&tempos, division);
  if (!ticks.Valid()) return 0;
  std::stable_sort(raw.begin(), raw.end(), [](const RawEvent& a, const RawEvent& b) {
    return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
  });
  events->reserve(raw.size());
  for (const RawEvent& e : raw) events->push_back({ticks.Us(e.tick), e.status, e.data1, e.data2});
  *lengthUs = ticks.Us(std::max(reader.endTick, raw.empty() ? 0 : raw.back().tick));
  return 1;
}

}  // namespace qv
