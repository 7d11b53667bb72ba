#include "engine/media/midi.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "engine/media/midi_file.h"
#include "platform/audio.h"
#include "platform/fs.h"
#include "platform/trace.h"
#include "platform/window.h"

namespace qv {

namespace {

constexpr size_t kPieceSize = 260;
constexpr size_t kMaxNameBytes = 255;             // what the game state's name field holds
constexpr uint32_t kMaxMidiFileBytes = 16 << 20;  // far beyond any piece

// The player's fields: changed by the interpreter thread (PlayMidi, StopMidi),
// read by the main thread (RestartMidi, the notices); one lock keeps a restart
// off a piece that is being closed or replaced.
struct Player {
  std::mutex lock;
  char piece[kPieceSize] = {};
  uint32_t openWindow = 0, playWindow = 0;
  std::vector<platform::MidiEvent> events;
  uint64_t lengthUs = 0;
};

Player& P() {
  static Player player;
  return player;
}

// ASCII letters without regard to case, as the system's comparison does for
// these names; Shift-JIS pairs compare as they are.
bool SameName(const char* a, const char* b) {
  for (;; ++a, ++b) {
    unsigned char x = static_cast<unsigned char>(*a), y = static_cast<unsigned char>(*b);
    if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 32);
    if (x != y) return false;
    if (!x) return true;
  }
}

void Trace(const char* name, const char* event) { platform::TraceEvent("midi").Sjis("name", name).Utf8("event", event); }

bool ReadPiece(const char* name, std::vector<uint8_t>* bytes) {
  platform::FileHandle file = platform::FileOpen(name, platform::kRead, platform::kOpenExisting);
  if (file == platform::kInvalidFile) return false;
  int64_t size = platform::FileSize(file);
  bool ok = size > 0 && size <= kMaxMidiFileBytes;
  uint32_t got = 0;
  if (ok) {
    bytes->resize(static_cast<size_t>(size));
    ok = platform::FileRead(file, bytes->data(), static_cast<uint32_t>(size), &got) && got == size;
  }
  platform::FileClose(file);
  return ok;
}

int StopLocked(Player& p) {
  if (!p.piece[0]) return 0;
  platform::MidiStop();
  Trace(p.piece, "stop");
  p.piece[0] = 0;
  p.events.clear();
  return 1;
}

}  // namespace

int PlayMidi(uint32_t window, const char* name, int mode) {
  if (!window || !name || !name[0]) return 0;
  Player& p = P();
  if (mode == kMidiStopMode) {
    std::lock_guard<std::mutex> guard(p.lock);
    StopLocked(p);
    return 1;
  }
  {
    std::lock_guard<std::mutex> guard(p.lock);
    if (p.piece[0] && SameName(name, p.piece)) return 1;
    StopLocked(p);
  }
  if (std::strlen(name) > kMaxNameBytes) {
    Trace(name, "fail");
    return 0;
  }
  // Read and parse without the lock: the main thread's poll never waits on a file.
  std::vector<uint8_t> bytes;
  std::vector<platform::MidiEvent> events;
  uint64_t lengthUs = 0;
  if (!ReadPiece(name, &bytes) || !ParseMidiFile(bytes.data(), bytes.size(), &events, &lengthUs)) {
    Trace(name, "fail");
    return 0;
  }
  std::lock_guard<std::mutex> guard(p.lock);
  StopLocked(p);
  if (!platform::MidiStart(events, lengthUs, true)) {
    Trace(name, "fail");
    return 0;
  }
  std::snprintf(p.piece, sizeof p.piece, "%s", name);
  p.openWindow = p.playWindow = window;
  p.events = std::move(events);
  p.lengthUs = lengthUs;
  Trace(name, "play");
  return 1;
}

int StopMidi() {
  std::lock_guard<std::mutex> guard(P().lock);
  return StopLocked(P());
}

int RestartMidi() {
  Player& p = P();
  std::lock_guard<std::mutex> guard(p.lock);
  if (!p.piece[0] || !p.openWindow || !p.playWindow) return 0;
  if (platform::MidiPlaying()) return 1;  // the notice was not the end of the piece
  if (!platform::MidiStart(p.events, p.lengthUs, true)) return 0;
  Trace(p.piece, "restart");
  return 1;
}

void DeliverMidiNotices() {
  uint32_t ends = platform::TakeMidiEndNotices();
  Player& p = P();
  std::lock_guard<std::mutex> guard(p.lock);
  if (!ends || !p.piece[0] || !p.playWindow) return;
  Trace(p.piece, "end");
  platform::PostWindowMessage(platform::WindowMessage{platform::kMsgMciNotify, 1, 1, 0, 0});
}

void CurrentMidiPiece(char* out) {
  std::lock_guard<std::mutex> guard(P().lock);
  std::memcpy(out, P().piece, kPieceSize);
}

const char* CurrentMidi() {
  thread_local char copy[kPieceSize];
  CurrentMidiPiece(copy);
  return copy;
}

}  // namespace qv
