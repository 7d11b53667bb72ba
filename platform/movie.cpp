#include "platform/movie.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/movie_decoder.h"
#include "platform/window.h"

namespace platform {

namespace {

constexpr int kDecodeRate = 44100;       // the sound's timeline when no mixer takes it
constexpr size_t kFramesAhead = 6;        // frames decoded ahead of the clock
constexpr size_t kFramesAtMost = 32;      // never more, unless someone waits
constexpr int64_t kSoundAheadMs = 500;    // sound decoded ahead of the mixer

// One open movie. The decoder thread fills the queues; the main thread takes
// frames, the mixer takes samples, the interpreter asks whether it has ended.
struct Player {
  MovieDecoder decoder;
  std::thread thread;
  std::mutex m;
  std::condition_variable changed;
  bool stop = false;
  bool ended = false;  // the decoder has given everything
  int waiting = 0;     // consumers waiting for the decoder (simulated clock)

  bool hasVideo = false;
  std::deque<MovieFrame> frames;  // the front is the frame shown, or the next due
  std::vector<MovieFrame> spare;  // pixel buffers to reuse
  int64_t videoEndMs = 0;
  int64_t frameMs = 40;
  int64_t shownPts = -1;

  int rate = kDecodeRate;
  bool soundKept = false;     // a mixer takes the sound
  std::vector<int16_t> sound;  // interleaved stereo, from soundRead on
  size_t soundRead = 0;        // samples (not frames) already taken
  int64_t soundDecodedFrames = 0;
  int64_t soundTakenFrames = 0;

  bool started = false;
  bool soundClock = false;  // paced by the mixer's reads
  uint32_t clockStart = 0;  // engine clock at clockBaseMs
  int64_t clockBaseMs = 0;
};

std::mutex g_slotMutex;
std::shared_ptr<Player> g_player;
std::atomic<int> g_attachedRate{0};
std::atomic<bool> g_available{true};

std::shared_ptr<Player> Current() {
  std::lock_guard<std::mutex> lock(g_slotMutex);
  return g_player;
}

size_t SoundFramesBuffered(const Player& p) { return (p.sound.size() - p.soundRead) / 2; }

int64_t SoundEndMs(const Player& p) { return p.soundDecodedFrames * 1000 / p.rate; }

int64_t DecodedUpToMs(const Player& p) { return std::max(p.videoEndMs, SoundEndMs(p)); }

// The movie's time now; p.m held.
int64_t ClockMs(const Player& p) {
  if (!p.started) return 0;
  if (p.soundClock) return p.soundTakenFrames * 1000 / p.rate;
  return p.clockBaseMs + static_cast<int64_t>(static_cast<uint32_t>(Now() - p.clockStart));
}

bool NeedsMore(const Player& p) {
  if (p.stop || p.ended) return false;
  if (p.waiting > 0) return true;
  if (p.frames.size() >= kFramesAtMost) return false;
  if (p.hasVideo && p.frames.size() < kFramesAhead) return true;
  if (p.soundKept && SoundFramesBuffered(p) < static_cast<size_t>(p.rate * kSoundAheadMs / 1000)) return true;
  return !p.hasVideo && !p.soundKept;  // nothing is kept: run on to learn where the movie ends
}

// Under the simulated clock, waits until the decoder has made what ready()
// asks for (or has ended); under the real clock takes what there is.
template <class Ready>
void AwaitDecoder(Player& p, std::unique_lock<std::mutex>& lock, Ready ready) {
  if (!IsSimulatedClock()) return;
  ++p.waiting;
  p.changed.notify_all();
  p.changed.wait(lock, [&] { return p.stop || p.ended || ready(); });
  --p.waiting;
}

void Decode(Player* p) {
  std::vector<MovieFrame> made, reuse;
  std::vector<int16_t> samples;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(p->m);
      p->changed.wait(lock, [&] { return p->stop || NeedsMore(*p); });
      if (p->stop) return;
      while (reuse.size() < 2 && !p->spare.empty()) {
        reuse.push_back(std::move(p->spare.back()));
        p->spare.pop_back();
      }
    }
    bool more = p->decoder.Step(&made, &samples, &reuse);
    std::lock_guard<std::mutex> lock(p->m);
    for (MovieFrame& f : made) {
      p->videoEndMs = std::max(p->videoEndMs, f.ptsMs + p->frameMs);
      p->frames.push_back(std::move(f));
    }
    made.clear();
    p->soundDecodedFrames += static_cast<int64_t>(samples.size() / 2);
    if (p->soundKept) p->sound.insert(p->sound.end(), samples.begin(), samples.end());
    samples.clear();
    if (!more) p->ended = true;
    p->changed.notify_all();
    if (!more) return;
  }
}

void StopPlayer(Player& p) {
  {
    std::lock_guard<std::mutex> lock(p.m);
    p.stop = true;
    p.changed.notify_all();
  }
  if (p.thread.joinable()) p.thread.join();
}

}  // namespace

MovieOpen OpenMovieFile(const char* windowsPath) {
  CloseMovieFile();
  if (!g_available) return MovieOpen::kNoPlayer;
  if (!windowsPath) return MovieOpen::kCannotPlay;
  std::string host = HostPath(windowsPath);
  if (host.empty()) return MovieOpen::kCannotPlay;
  auto p = std::make_shared<Player>();
  int attached = g_attachedRate.load();
  p->rate = attached > 0 ? attached : kDecodeRate;
  if (!p->decoder.Open(host, kScreenWidth, kScreenHeight, p->rate)) return MovieOpen::kCannotPlay;
  p->hasVideo = p->decoder.HasVideo();
  p->frameMs = p->decoder.FrameDurationMs();
  p->soundKept = attached > 0 && p->decoder.HasAudio();
  try {
    p->thread = std::thread(Decode, p.get());
  } catch (const std::system_error&) {
    return MovieOpen::kNoPlayer;  // no thread to decode on: as a system without a player
  }
  std::lock_guard<std::mutex> lock(g_slotMutex);
  g_player = std::move(p);
  return MovieOpen::kOpened;
}

void StartMovie() {
  auto p = Current();
  if (!p) return;
  std::lock_guard<std::mutex> lock(p->m);
  p->started = true;
  p->soundClock = p->soundKept;
  p->clockStart = Now();
  p->clockBaseMs = 0;
}

bool MovieFinished() {
  auto p = Current();
  if (!p) return true;
  std::unique_lock<std::mutex> lock(p->m);
  if (!p->started) return false;
  int64_t now = ClockMs(*p);
  AwaitDecoder(*p, lock, [&] { return DecodedUpToMs(*p) > now; });
  if (!p->ended || p->soundClock) return false;
  return ClockMs(*p) >= DecodedUpToMs(*p);
}

void CloseMovieFile() {
  std::shared_ptr<Player> p;
  {
    std::lock_guard<std::mutex> lock(g_slotMutex);
    p = std::move(g_player);
  }
  if (!p) return;
  StopPlayer(*p);
  HideWindowCover();
}

bool MovieOpenNow() { return Current() != nullptr; }

void ServeMovieFrame() {
  auto p = Current();
  if (!p || !p->hasVideo) return;
  std::unique_lock<std::mutex> lock(p->m);
  if (!p->started || p->stop) return;
  int64_t now = ClockMs(*p);
  AwaitDecoder(*p, lock, [&] { return !p->frames.empty() && p->frames.back().ptsMs > now; });
  if (p->stop) return;
  while (p->frames.size() >= 2 && p->frames[1].ptsMs <= now) {
    p->spare.push_back(std::move(p->frames.front()));
    p->frames.pop_front();
  }
  if (p->frames.empty()) return;
  const MovieFrame& due = p->frames.front();
  // The first frame shows as soon as the movie runs, as a prerolled renderer shows it.
  if (due.ptsMs == p->shownPts || (due.ptsMs > now && p->shownPts >= 0)) return;
  ShowWindowCover(due.pixels.data());
  p->shownPts = due.ptsMs;
  p->changed.notify_all();  // the decoder may go on now that a frame was used
}

void AttachMovieSound(int rate) { g_attachedRate = rate > 0 ? rate : 0; }

int ReadMovieSound(int16_t* out, int frames) {
  auto p = Current();
  if (!p || frames <= 0) return 0;
  std::unique_lock<std::mutex> lock(p->m);
  if (!p->soundKept || !p->started || p->stop || !p->soundClock) return 0;
  AwaitDecoder(*p, lock, [&] { return SoundFramesBuffered(*p) >= static_cast<size_t>(frames); });
  int n = static_cast<int>(std::min<size_t>(SoundFramesBuffered(*p), static_cast<size_t>(frames)));
  std::memcpy(out, p->sound.data() + p->soundRead, static_cast<size_t>(n) * 4);
  p->soundRead += static_cast<size_t>(n) * 2;
  p->soundTakenFrames += n;
  if (p->soundRead > p->sound.size() / 2) {  // drop what was taken
    p->sound.erase(p->sound.begin(), p->sound.begin() + static_cast<long>(p->soundRead));
    p->soundRead = 0;
  }
  if (n < frames && p->ended) {  // the sound is over: the engine clock goes on from here
    p->clockBaseMs = ClockMs(*p);
    p->clockStart = Now();
    p->soundClock = false;
  }
  p->changed.notify_all();
  return n;
}

void SetMoviePlayerAvailable(bool available) { g_available = available; }

}  // namespace platform
