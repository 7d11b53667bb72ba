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

#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/movie_decoder.h"
#include "platform/window.h"

namespace platform {

namespace {

constexpr size_t kFramesAhead = 6;       // frames decoded ahead of the clock
constexpr size_t kFramesAtMost = 32;     // never more, unless someone waits
constexpr int64_t kSoundAheadMs = 500;   // sound decoded ahead of what the mixer holds
// What the mixer's movie stream is kept holding ahead of its output: more
// than the longest stretch in which neither feeder runs (the settling pause
// after the movie starts is fed by the main loop's passes).
constexpr int64_t kFeedAheadMs = 300;
// Video decoded this far past the sound wanted, with no sound for it: the
// file has none there (the sound ended early, or has a gap).
constexpr int64_t kSoundGapMs = 2000;

// One open movie. The decoder thread fills the queues; the main thread takes
// frames, the mixer takes samples, the interpreter asks whether it has ended.
struct Player {
  ~Player();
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

  bool hasSound = false;
  std::vector<int16_t> sound;  // interleaved stereo at kMixRate, from soundFed on
  size_t soundFed = 0;         // samples (not frames) of sound already given to the mixer
  int64_t soundFedFrames = 0;  // frames given to the mixer since the start
  int64_t soundDecodedFrames = 0;

  bool started = false;
  bool soundClock = false;  // paced by the mixer's output of the movie's sound
  uint32_t clockStart = 0;  // engine clock at clockBaseMs
  int64_t clockBaseMs = 0;
};

std::mutex g_slotMutex;
std::shared_ptr<Player> g_player;
std::atomic<bool> g_available{true};

std::shared_ptr<Player> Current() {
  std::lock_guard<std::mutex> lock(g_slotMutex);
  return g_player;
}

size_t SoundFramesBuffered(const Player& p) { return (p.sound.size() - p.soundFed) / 2; }

int64_t SoundEndMs(const Player& p) { return p.soundDecodedFrames * 1000 / kMixRate; }

int64_t DecodedUpToMs(const Player& p) { return std::max(p.videoEndMs, SoundEndMs(p)); }

// The movie's time now; p.m held. With a sound device it is the sound as
// the device has taken it, until the sound runs dry for good (it is over, or
// the decoder can go no further without it); then the engine clock goes on
// from there. Under the simulated clock the mix is rendered by engine time,
// so the two clocks are one and the engine clock is read.
int64_t ClockMs(Player& p) {
  if (!p.started) return 0;
  if (p.soundClock) {
    int64_t played = static_cast<int64_t>(MovieAudioPlayedFrames() * 1000 / kMixRate);
    bool dry = SoundFramesBuffered(p) == 0 && MovieAudioQueuedFrames() == 0;
    if (!dry || !(p.ended || p.frames.size() >= kFramesAtMost)) return played;
    p.soundClock = false;
    p.clockBaseMs = played;
    p.clockStart = Now();
  }
  return p.clockBaseMs + static_cast<int64_t>(static_cast<uint32_t>(Now() - p.clockStart));
}

// The simulated clock runs the movie many times faster than it plays, faster
// than the decoder: it decodes as far ahead as it may, never idle until then.
size_t FramesAhead() { return IsSimulatedClock() ? kFramesAtMost : kFramesAhead; }

bool NeedsMore(const Player& p) {
  if (p.stop || p.ended) return false;
  if (p.waiting > 0) return true;
  if (p.frames.size() >= kFramesAtMost) return false;
  if (p.hasVideo && p.frames.size() < FramesAhead()) return true;
  if (p.hasSound && SoundFramesBuffered(p) < static_cast<size_t>(kMixRate * kSoundAheadMs / 1000)) return true;
  return false;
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
  RunOnAnyCpu();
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
    p->sound.insert(p->sound.end(), samples.begin(), samples.end());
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

// Tops the mixer's movie stream up to kFeedAheadMs ahead of its output;
// p.m held. Under the simulated clock it feeds exactly what is missing once
// the decoder has it (all that is left at the end; nothing where the file
// holds no sound for that time), so the stream is the same every run.
void FeedMixer(Player& p, std::unique_lock<std::mutex>& lock) {
  if (!p.hasSound || !p.started || p.stop) return;
  size_t queued = MovieAudioQueuedFrames();
  size_t want = static_cast<size_t>(kMixRate * kFeedAheadMs / 1000);
  if (queued >= want) return;
  size_t missing = want - queued;
  int64_t untilMs = (p.soundFedFrames + static_cast<int64_t>(missing)) * 1000 / kMixRate;
  AwaitDecoder(p, lock, [&] {
    return SoundFramesBuffered(p) >= missing || p.videoEndMs > untilMs + kSoundGapMs;
  });
  size_t buffered = SoundFramesBuffered(p);
  size_t n = buffered >= missing ? missing : (p.ended || !IsSimulatedClock() ? buffered : 0);
  if (n == 0) return;
  MovieAudioWrite(p.sound.data() + p.soundFed, n);
  p.soundFed += n * 2;
  p.soundFedFrames += static_cast<int64_t>(n);
  if (p.soundFed > p.sound.size() / 2) {  // drop what the mixer has
    p.sound.erase(p.sound.begin(), p.sound.begin() + static_cast<long>(p.soundFed));
    p.soundFed = 0;
  }
  p.changed.notify_all();
}

Player::~Player() { StopPlayer(*this); }  // a movie still open when the process ends

}  // namespace

MovieOpen OpenMovieFile(const char* windowsPath) {
  CloseMovieFile();
  if (!g_available) return MovieOpen::kNoPlayer;
  if (!windowsPath) return MovieOpen::kCannotPlay;
  auto p = std::make_shared<Player>();
  if (!p->decoder.OpenFile(windowsPath, kScreenWidth, kScreenHeight, kMixRate)) return MovieOpen::kCannotPlay;
  p->hasVideo = p->decoder.HasVideo();
  p->frameMs = p->decoder.FrameDurationMs();
  p->hasSound = p->decoder.HasAudio();
  try {
    p->thread = std::thread(Decode, p.get());
  } catch (const std::system_error&) {
    return MovieOpen::kNoPlayer;  // no thread to decode on: as a system without a player
  }
  {
    std::lock_guard<std::mutex> lock(g_slotMutex);
    g_player = std::move(p);
  }
  NotifyWindowWake();  // the main loop serves an open movie at every pass
  return MovieOpen::kOpened;
}

void StartMovie() {
  auto p = Current();
  if (!p) return;
  std::unique_lock<std::mutex> lock(p->m);
  if (p->hasSound) MovieAudioOpen();
  p->started = true;
  p->soundClock = p->hasSound && !IsSimulatedClock();
  p->clockStart = Now();
  p->clockBaseMs = 0;
  FeedMixer(*p, lock);
}

bool MovieFinished() {
  auto p = Current();
  if (!p) return true;
  std::unique_lock<std::mutex> lock(p->m);
  if (!p->started) return false;
  FeedMixer(*p, lock);
  int64_t now = ClockMs(*p);
  AwaitDecoder(*p, lock, [&] { return DecodedUpToMs(*p) > now; });
  if (!p->ended) return false;
  now = ClockMs(*p);
  return !p->soundClock && now >= DecodedUpToMs(*p);
}

void CloseMovieFile() {
  std::shared_ptr<Player> p;
  {
    std::lock_guard<std::mutex> lock(g_slotMutex);
    p = std::move(g_player);
  }
  if (!p) return;
  StopPlayer(*p);
  if (p->hasSound && p->started) MovieAudioClose();
  HideWindowCover();
}

bool MovieOpenNow() { return Current() != nullptr; }

void ServeMovieFrame() {
  auto p = Current();
  if (!p) return;
  std::unique_lock<std::mutex> lock(p->m);
  if (!p->started || p->stop) return;
  FeedMixer(*p, lock);
  if (!p->hasVideo) return;
  int64_t now = ClockMs(*p);
  AwaitDecoder(*p, lock, [&] { return !p->frames.empty() && p->frames.back().ptsMs > now; });
  if (p->stop) return;
  while (p->frames.size() >= 2 && p->frames[1].ptsMs <= now) {
    p->spare.push_back(std::move(p->frames.front()));
    p->frames.pop_front();
  }
  if (p->frames.empty()) return;
  MovieFrame& due = p->frames.front();
  // The first frame shows as soon as the movie runs, as a prerolled renderer shows it.
  if (due.ptsMs == p->shownPts || (due.ptsMs > now && p->shownPts >= 0)) return;
  ShowWindowCover(&due.pixels);  // due keeps only a buffer for the decoder to fill again
  p->shownPts = due.ptsMs;
  p->changed.notify_all();  // the decoder may go on now that a frame was used
}

void SetMoviePlayerAvailable(bool available) { g_available = available; }

}  // namespace platform
