#include "platform/audio.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/audio_internal.h"
#include "platform/clock.h"

namespace platform {

namespace {

using audio::Synth;

struct Clip {
  std::vector<int16_t> pcm;
  size_t pos = 0;  // in samples
  bool loop = false;
};

struct Sequencer {
  std::vector<MidiEvent> events;
  std::vector<uint64_t> eventFrames;
  size_t next = 0;
  uint64_t frame = 0;
  uint64_t lengthFrames = 0;
  bool repeat = false;
  bool playing = false;
  uint32_t endNotices = 0;
};

struct Music {
  std::vector<int16_t> pcm;
  size_t pos = 0;
  bool repeat = false;
  bool playing = false;
};

struct MovieStream {
  std::vector<int16_t> queue;
  size_t pos = 0;
  uint64_t played = 0;
  bool open = false;
};

enum class Mode { kNone, kEngineTime, kDevice };

constexpr int kBlock = 512;

// The synthesizer's work within a block, in the order the sequencer asks for it.
struct SynthOp {
  enum Kind : uint8_t { kSend, kNotesOff, kReset, kRender, kRenderUnlessQuiet } kind;
  uint8_t status = 0, data1 = 0, data2 = 0;
  int offset = 0, frames = 0;
  float gain = 0;
};

// One block of the mix as the requests' side makes it: the sources that need
// no synthesizer, each apart, and the synthesizer's work. ComposeBlock adds
// them up in one fixed order, so the mix is the same wherever it is composed.
struct MixBlock {
  int frames = 0;
  Synth* synth = nullptr;
  float clip[2][kBlock], music[2][kBlock], movie[2][kBlock];
  // The sources that played in the block; the others' frames are left as
  // they were and add nothing (adding silence changes no sample).
  bool hasClip = false, hasMusic = false, hasMovie = false;
  std::vector<SynthOp> ops;
};

// Under engine time with a WAV file, blocks are composed and written on a
// thread of the mixer's own: the synthesizer, most of the mix's work, then
// runs beside the engine rather than in its requests. It never calls the
// engine or the clock; the synthesizer is its alone while it runs.
struct RenderThread {
  std::mutex lock;
  std::condition_variable work, done;
  std::deque<std::unique_ptr<MixBlock>> queue;
  std::vector<std::unique_ptr<MixBlock>> spare;
  uint64_t queued = 0, composed = 0;
  bool stopping = false;
  std::thread thread;
};
// Twelve seconds of sound (12 MB at most): the engine, waiting for no sound at
// all, makes seconds of it in a moment, and must not then wait for the mix.
constexpr size_t kMaxQueuedBlocks = 1024;
// The thread is woken once this many blocks wait, not for each: a wake-up
// costs the engine's thread more than handing a block over.
constexpr size_t kBlocksPerWake = 16;

struct Mixer {
  std::mutex lock;
  Mode mode = Mode::kNone;
  float gain[kAudioSourceCount] = {1, 1, 1, 1};
  std::unique_ptr<Clip> clip;
  Synth* synth = nullptr;
  std::vector<SynthOp> synthRequests;  // made between blocks (start, stop): run before the next one
  Sequencer seq;
  Music music;
  MovieStream movie;
  uint64_t framesMixed = 0;
  // Engine time: milliseconds passed since the start, and the clock then.
  uint32_t lastNow = 0;
  uint64_t elapsedMs = 0;
  std::FILE* wav = nullptr;
  uint64_t wavFrames = 0;
  bool renderThreadWanted = true;
  std::unique_ptr<RenderThread> render;
  MixBlock scratch;  // a block nobody hears, or one composed at once
};

Mixer& M() {
  static Mixer mixer;
  return mixer;
}

// Adds n stereo frames of pcm, scaled by g; one plain loop the compiler can
// widen, where the mix's per-sample checks are made once per run.
void AddFrames(const int16_t* pcm, float g, float* l, float* r, int n) {
  for (int i = 0; i < n; ++i) {
    l[i] += pcm[2 * i] * g;
    r[i] += pcm[2 * i + 1] * g;
  }
}

// The whole frames left in pcm from pos, at most n.
int FramesLeft(const std::vector<int16_t>& pcm, size_t pos, int n) {
  return static_cast<int>(std::min<size_t>(static_cast<size_t>(n), (pcm.size() - pos) / 2));
}

// Plays pcm from *pos into l and r, starting again at its end while it
// repeats; false once it has ended.
bool MixStream(const std::vector<int16_t>& pcm, size_t* pos, bool repeat, float g, float* l, float* r, int frames) {
  for (int i = 0; i < frames;) {
    if (*pos + 1 >= pcm.size()) {
      if (!repeat || pcm.size() < 2) return false;
      *pos = 0;
    }
    const int n = FramesLeft(pcm, *pos, frames - i);
    AddFrames(pcm.data() + *pos, g, l + i, r + i, n);
    *pos += static_cast<size_t>(n) * 2;
    i += n;
  }
  return true;
}

void MixClip(Mixer& m, float* l, float* r, int frames) {
  Clip* c = m.clip.get();
  if (c && !MixStream(c->pcm, &c->pos, c->loop, m.gain[kAudioSound] / 32768.0f, l, r, frames)) m.clip.reset();
}

void MixMusic(Mixer& m, float* l, float* r, int frames) {
  Music& mu = m.music;
  if (mu.playing && !MixStream(mu.pcm, &mu.pos, mu.repeat, m.gain[kAudioMusic] / 32768.0f, l, r, frames))
    mu.playing = false;
}

void MixMovie(Mixer& m, float* l, float* r, int frames) {
  MovieStream& mv = m.movie;
  if (!mv.open) return;
  const int n = FramesLeft(mv.queue, mv.pos, frames);
  AddFrames(mv.queue.data() + mv.pos, m.gain[kAudioMovie] / 32768.0f, l, r, n);
  mv.pos += static_cast<size_t>(n) * 2;
  mv.played += static_cast<uint64_t>(n);
  if (mv.pos > 1 << 16 && mv.pos * 2 > mv.queue.size()) {
    mv.queue.erase(mv.queue.begin(), mv.queue.begin() + static_cast<ptrdiff_t>(mv.pos));
    mv.pos = 0;
  }
}

// The sequencer sends each event on the sample it falls on, rendering the
// synthesizer in between; at the end a repeating piece starts again at once.
// Without a soundfont, or when nobody hears the mix (headless without
// --audio-out), the sequencer keeps its time all the same, silent.
void MixMidi(Mixer& m, MixBlock& b, int frames) {
  Sequencer& s = m.seq;
  const float g = m.gain[kAudioMidi];
  auto op = [&](SynthOp::Kind kind, int offset = 0, int n = 0) {
    if (b.synth) b.ops.push_back({kind, 0, 0, 0, offset, n, g});
  };
  if (!s.playing) {
    op(SynthOp::kRenderUnlessQuiet, 0, frames);
    return;
  }
  int done = 0;
  while (done < frames) {
    if (s.playing) {
      while (s.next < s.events.size() && s.eventFrames[s.next] <= s.frame) {
        const MidiEvent& e = s.events[s.next++];
        if (b.synth) b.ops.push_back({SynthOp::kSend, e.status, e.data1, e.data2});
      }
      if (s.frame >= s.lengthFrames) {
        ++s.endNotices;
        op(SynthOp::kNotesOff);
        if (s.repeat) {
          s.frame = 0;
          s.next = 0;
          continue;
        }
        s.playing = false;
      }
    }
    uint64_t until = static_cast<uint64_t>(frames - done);
    if (s.playing) {
      uint64_t stop = s.lengthFrames;
      if (s.next < s.events.size()) stop = std::min(stop, s.eventFrames[s.next]);
      until = std::min(until, stop - s.frame);
    }
    int n = static_cast<int>(until);
    op(SynthOp::kRender, done, n);
    if (s.playing) s.frame += static_cast<uint64_t>(n);
    done += n;
  }
}

void ClearFrames(float (&channels)[2][kBlock], int frames) {
  std::fill_n(channels[0], frames, 0.0f);
  std::fill_n(channels[1], frames, 0.0f);
}

// The next frames of every source into b; audible false: nobody hears them.
void MakeBlock(Mixer& m, MixBlock& b, int frames, bool audible) {
  b.frames = frames;
  b.synth = audible ? m.synth : nullptr;
  b.ops.clear();
  if (b.synth) b.ops.swap(m.synthRequests);
  m.synthRequests.clear();
  b.hasClip = m.clip != nullptr;
  b.hasMusic = m.music.playing;
  b.hasMovie = m.movie.open;
  if (b.hasClip) ClearFrames(b.clip, frames);
  if (b.hasMusic) ClearFrames(b.music, frames);
  if (b.hasMovie) ClearFrames(b.movie, frames);
  MixClip(m, b.clip[0], b.clip[1], frames);
  MixMidi(m, b, frames);
  MixMusic(m, b.music[0], b.music[1], frames);
  MixMovie(m, b.movie[0], b.movie[1], frames);
  m.framesMixed += static_cast<uint64_t>(frames);
}

// How long the synthesizer has been silent with nothing playing; belongs to
// whoever composes (the render thread while it runs).
uint64_t g_synthQuietFrames = 0;

void RunSynthOp(const SynthOp& op, Synth* synth, float* l, float* r) {
  switch (op.kind) {
    case SynthOp::kSend: audio::SynthSend(synth, op.status, op.data1, op.data2); return;
    case SynthOp::kNotesOff: audio::SynthAllNotesOff(synth); return;
    case SynthOp::kReset: audio::SynthReset(synth); return;
    case SynthOp::kRender:
      g_synthQuietFrames = 0;
      audio::SynthRender(synth, l + op.offset, r + op.offset, op.frames, op.gain);
      return;
    case SynthOp::kRenderUnlessQuiet:
      // an idle synthesizer is left alone once its reverb has had two seconds to die away
      g_synthQuietFrames = audio::SynthSilent(synth) ? g_synthQuietFrames + static_cast<uint64_t>(op.frames) : 0;
      if (g_synthQuietFrames <= 2 * kMixRate) audio::SynthRender(synth, l + op.offset, r + op.offset, op.frames, op.gain);
      return;
  }
}

int16_t ToSample(float v) {
  float s = std::round(v * 32767.0f);
  return static_cast<int16_t>(std::clamp(s, -32768.0f, 32767.0f));
}

void ComposeBlock(const MixBlock& b, int16_t* out) {
  float l[kBlock], r[kBlock];
  const int n = b.frames;
  if (b.hasClip) {
    std::copy_n(b.clip[0], n, l);
    std::copy_n(b.clip[1], n, r);
  } else {
    std::fill_n(l, n, 0.0f);
    std::fill_n(r, n, 0.0f);
  }
  if (!b.synth) g_synthQuietFrames = 0;
  for (const SynthOp& op : b.ops) RunSynthOp(op, b.synth, l, r);
  if (b.hasMusic)
    for (int i = 0; i < n; ++i) {
      l[i] += b.music[0][i];
      r[i] += b.music[1][i];
    }
  if (b.hasMovie)
    for (int i = 0; i < n; ++i) {
      l[i] += b.movie[0][i];
      r[i] += b.movie[1][i];
    }
  for (int i = 0; i < n; ++i) {
    out[2 * i] = ToSample(l[i]);
    out[2 * i + 1] = ToSample(r[i]);
  }
}

void MixLocked(Mixer& m, int16_t* out, int frames) {
  for (int done = 0; done < frames;) {
    int n = std::min(kBlock, frames - done);
    MakeBlock(m, m.scratch, n, true);
    ComposeBlock(m.scratch, out + 2 * done);
    done += n;
  }
}

void WriteLe(std::FILE* f, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) std::fputc(static_cast<int>((v >> (8 * i)) & 0xFF), f);
}

void WriteWavHeader(std::FILE* f, uint64_t frames) {
  uint32_t dataBytes = static_cast<uint32_t>(std::min<uint64_t>(frames * 4, 0xFFFFFFF0u));
  std::fseek(f, 0, SEEK_SET);
  std::fwrite("RIFF", 1, 4, f);
  WriteLe(f, 36 + dataBytes, 4);
  std::fwrite("WAVEfmt ", 1, 8, f);
  WriteLe(f, 16, 4);
  WriteLe(f, 1, 2);
  WriteLe(f, kMixChannels, 2);
  WriteLe(f, kMixRate, 4);
  WriteLe(f, kMixRate * 4, 4);
  WriteLe(f, 4, 2);
  WriteLe(f, 16, 2);
  std::fwrite("data", 1, 4, f);
  WriteLe(f, dataBytes, 4);
}

void ComposeAndWrite(const MixBlock& b, std::FILE* wav) {
  int16_t out[kBlock * 2];
  ComposeBlock(b, out);
  std::fwrite(out, sizeof(int16_t), static_cast<size_t>(b.frames) * 2, wav);
}

void RunRenderThread(RenderThread& rt, std::FILE* wav) {
  RunOnAnyCpu();
  std::unique_lock<std::mutex> guard(rt.lock);
  for (;;) {
    rt.work.wait(guard, [&] { return !rt.queue.empty() || rt.stopping; });
    if (rt.queue.empty()) return;
    std::unique_ptr<MixBlock> b = std::move(rt.queue.front());
    rt.queue.pop_front();
    guard.unlock();
    ComposeAndWrite(*b, wav);
    guard.lock();
    rt.spare.push_back(std::move(b));
    ++rt.composed;
    rt.done.notify_all();
  }
}

void StartRenderThread(Mixer& m) {
  m.render = std::make_unique<RenderThread>();
  m.render->thread = std::thread(RunRenderThread, std::ref(*m.render), m.wav);
}

// Waits until every block handed over is in the file.
void DrainRenderThread(Mixer& m) {
  if (!m.render) return;
  RenderThread& rt = *m.render;
  rt.work.notify_one();
  std::unique_lock<std::mutex> guard(rt.lock);
  rt.done.wait(guard, [&] { return rt.composed == rt.queued; });
}

void StopRenderThread(Mixer& m) {
  if (!m.render) return;
  {
    std::lock_guard<std::mutex> guard(m.render->lock);
    m.render->stopping = true;
  }
  m.render->work.notify_one();
  m.render->thread.join();
  m.render.reset();
}

// The next frames of the mix into the WAV file, through the render thread when it runs.
void WriteBlock(Mixer& m, int frames) {
  m.wavFrames += static_cast<uint64_t>(frames);
  if (!m.render) {
    MakeBlock(m, m.scratch, frames, true);
    ComposeAndWrite(m.scratch, m.wav);
    return;
  }
  RenderThread& rt = *m.render;
  std::unique_ptr<MixBlock> b;
  {
    std::unique_lock<std::mutex> guard(rt.lock);
    rt.done.wait(guard, [&] { return rt.queue.size() < kMaxQueuedBlocks; });
    if (!rt.spare.empty()) {
      b = std::move(rt.spare.back());
      rt.spare.pop_back();
    }
  }
  if (!b) b = std::make_unique<MixBlock>();
  MakeBlock(m, *b, frames, true);
  size_t waiting;
  {
    std::lock_guard<std::mutex> guard(rt.lock);
    rt.queue.push_back(std::move(b));
    ++rt.queued;
    waiting = rt.queue.size();
  }
  if (waiting >= kBlocksPerWake) rt.work.notify_one();
}

// Engine time: renders the frames that Now() has made due.
void AdvanceLocked(Mixer& m) {
  if (m.mode != Mode::kEngineTime) return;
  uint32_t now = Now();
  m.elapsedMs += now - m.lastNow;
  m.lastNow = now;
  uint64_t due = m.elapsedMs * kMixRate / 1000;
  while (m.framesMixed < due) {
    int n = static_cast<int>(std::min<uint64_t>(kBlock, due - m.framesMixed));
    if (m.wav)
      WriteBlock(m, n);
    else
      MakeBlock(m, m.scratch, n, false);
  }
}

// Every request and query first brings engine-time output up to now, so a
// change takes effect on the sample of the moment it was asked for.
std::unique_lock<std::mutex> Lock() {
  Mixer& m = M();
  std::unique_lock<std::mutex> guard(m.lock);
  AdvanceLocked(m);
  return guard;
}

}  // namespace

bool StartEngineTimeAudio(const std::string& wavHostPath, std::string* error) {
  Mixer& m = M();
  std::lock_guard<std::mutex> guard(m.lock);
  if (!wavHostPath.empty()) {
    m.wav = std::fopen(wavHostPath.c_str(), "wb");
    if (!m.wav) {
      *error = "cannot write " + wavHostPath;
      return false;
    }
    WriteWavHeader(m.wav, 0);
    if (m.renderThreadWanted) StartRenderThread(m);
  }
  m.mode = Mode::kEngineTime;
  m.lastNow = Now();
  m.elapsedMs = 0;
  m.framesMixed = 0;
  return true;
}

void UseDeviceAudio() {
  std::lock_guard<std::mutex> guard(M().lock);
  M().mode = Mode::kDevice;
}

void MixAudio(int16_t* out, int frames) {
  Mixer& m = M();
  std::lock_guard<std::mutex> guard(m.lock);
  MixLocked(m, out, frames);
}

void AdvanceAudioToNow() { Lock(); }

void StopAudio() {
  auto guard = Lock();
  Mixer& m = M();
  StopRenderThread(m);
  if (m.synth) audio::SynthAwaitFont(m.synth);  // no loader left running as the process ends
  if (m.wav) {
    WriteWavHeader(m.wav, m.wavFrames);
    std::fclose(m.wav);
    m.wav = nullptr;
  }
  m.mode = Mode::kNone;
}

uint64_t AudioFramesMixed() {
  std::lock_guard<std::mutex> guard(M().lock);
  return M().framesMixed;
}

void ResetAudioForTests() {
  Mixer& m = M();
  std::lock_guard<std::mutex> guard(m.lock);
  StopRenderThread(m);
  if (m.wav) std::fclose(m.wav);
  m.wav = nullptr;
  m.wavFrames = 0;
  m.mode = Mode::kNone;
  m.clip.reset();
  m.seq = Sequencer{};
  m.music = Music{};
  m.movie = MovieStream{};
  m.framesMixed = 0;
  for (float& g : m.gain) g = 1.0f;
  m.synthRequests.clear();
  g_synthQuietFrames = 0;
  if (m.synth) audio::SynthReset(m.synth);
}

void SetAudioRenderThread(bool on) {
  std::lock_guard<std::mutex> guard(M().lock);
  M().renderThreadWanted = on;
}

void SetAudioGain(AudioSource source, float gain) {
  if (source < 0 || source >= kAudioSourceCount) return;
  auto guard = Lock();
  M().gain[source] = std::clamp(gain, 0.0f, 1.0f);
}

void PlayClip(const int16_t* frames, size_t frameCount, bool loop) {
  auto clip = std::make_unique<Clip>();
  clip->pcm.assign(frames, frames + frameCount * 2);
  clip->loop = loop;
  auto guard = Lock();
  M().clip.swap(clip);  // the old clip is freed after the lock is let go
}

void StopClip() {
  std::unique_ptr<Clip> old;
  auto guard = Lock();
  M().clip.swap(old);
}

bool ClipPlaying() {
  auto guard = Lock();
  return M().clip != nullptr;
}

bool LoadSoundFont(const std::string& hostPath, std::string* error) {
  std::string path = hostPath;
  if (path.empty()) {
    static const char* const kKnown[] = {"/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf2/TimGM6mb.sf2",
                                         "/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/soundfonts/default.sf2"};
    for (const char* known : kKnown) {
      if (std::FILE* f = std::fopen(known, "rb")) {
        std::fclose(f);
        path = known;
        break;
      }
    }
    if (path.empty()) {
      *error = "no General MIDI soundfont in /usr/share/sounds/sf2";
      return false;
    }
  }
  Synth* fresh = audio::CreateSynth(path, error);
  if (!fresh) return false;
  Synth* old;
  {
    auto guard = Lock();
    DrainRenderThread(M());  // the old synthesizer may still be at work there
    old = M().synth;
    M().synth = fresh;
    M().synthRequests.clear();
    M().seq.playing = false;
  }
  NotifyWindowWake();
  audio::DestroySynth(old);
  return true;
}

bool SoundFontLoaded() {
  std::lock_guard<std::mutex> guard(M().lock);
  return M().synth != nullptr;
}

bool MidiStart(const std::vector<MidiEvent>& events, uint64_t lengthUs, bool repeat) {
  Sequencer s;
  s.events = events;
  s.eventFrames.reserve(events.size());
  for (const MidiEvent& e : events) s.eventFrames.push_back(e.timeUs * kMixRate / 1000000);
  // An empty piece still takes a moment, so that repeating it never spins.
  s.lengthFrames = std::max<uint64_t>(lengthUs * kMixRate / 1000000, kMixRate / 10);
  s.repeat = repeat;
  s.playing = true;
  {
    auto guard = Lock();
    Mixer& m = M();
    if (m.synth) m.synthRequests.push_back({SynthOp::kReset});
    std::swap(m.seq, s);  // the old event list goes with s, after the lock
  }
  NotifyWindowWake();
  return true;
}

void MidiStop() {
  {
    auto guard = Lock();
    Mixer& m = M();
    if (m.seq.playing && m.synth) m.synthRequests.push_back({SynthOp::kNotesOff});
    m.seq.playing = false;
  }
  NotifyWindowWake();
}

bool MidiPlaying() {
  auto guard = Lock();
  return M().seq.playing;
}

uint32_t MidiPositionMs() {
  auto guard = Lock();
  return static_cast<uint32_t>(M().seq.frame * 1000 / kMixRate);
}

uint32_t TakeMidiEndNotices() {
  auto guard = Lock();
  uint32_t n = M().seq.endNotices;
  M().seq.endNotices = 0;
  return n;
}

void MusicPlay(std::vector<int16_t> pcm, bool repeat) {
  Music fresh;
  fresh.pcm = std::move(pcm);
  fresh.repeat = repeat;
  fresh.playing = true;
  {
    auto guard = Lock();
    std::swap(M().music, fresh);
  }
  NotifyWindowWake();
}

void MusicSetRepeat(bool repeat) {
  {
    auto guard = Lock();
    M().music.repeat = repeat;
  }
  NotifyWindowWake();  // the main loop's media poll reads the music
}

void MusicStop() {
  Music old;
  {
    auto guard = Lock();
    std::swap(M().music, old);
  }
  NotifyWindowWake();
}

bool MusicPlaying() {
  auto guard = Lock();
  return M().music.playing;
}

uint32_t MusicPositionMs() {
  auto guard = Lock();
  return static_cast<uint32_t>(M().music.pos / 2 * 1000 / kMixRate);
}

uint32_t MsUntilMusicChanges() {
  Mixer& m = M();
  std::lock_guard<std::mutex> guard(m.lock);
  if (m.mode != Mode::kEngineTime || m.seq.endNotices) return 0;
  if (m.wav && m.synth && !m.seq.playing) return 0;
  const uint64_t due = (m.elapsedMs + static_cast<uint32_t>(Now() - m.lastNow)) * kMixRate / 1000;
  const uint64_t ahead = due > m.framesMixed ? due - m.framesMixed : 0;  // frames Now() has made due
  uint64_t frames = UINT64_MAX;
  if (m.seq.playing) {
    const uint64_t at = m.seq.frame + ahead;
    frames = m.seq.lengthFrames > at ? m.seq.lengthFrames - at : 0;
  }
  if (m.music.playing) {
    const uint64_t at = m.music.pos / 2 + ahead, end = m.music.pcm.size() / 2;
    const uint64_t nextSecond = (at / kMixRate + 1) * kMixRate;
    frames = std::min({frames, end > at ? end - at : 0, nextSecond - at});
  }
  if (frames == UINT64_MAX) return kNoDeadline;
  const uint64_t ms = frames * 1000 / kMixRate;
  return ms < 2 ? 0 : static_cast<uint32_t>(std::min<uint64_t>(ms - 1, kNoDeadline - 1));
}

void MovieAudioOpen() {
  MovieStream fresh;
  fresh.open = true;
  auto guard = Lock();
  std::swap(M().movie, fresh);
}

void MovieAudioWrite(const int16_t* frames, size_t frameCount) {
  auto guard = Lock();
  MovieStream& mv = M().movie;
  if (!mv.open) return;
  mv.queue.insert(mv.queue.end(), frames, frames + frameCount * 2);
}

uint64_t MovieAudioPlayedFrames() {
  auto guard = Lock();
  return M().movie.played;
}

size_t MovieAudioQueuedFrames() {
  auto guard = Lock();
  const MovieStream& mv = M().movie;
  return (mv.queue.size() - mv.pos) / 2;
}

void MovieAudioClose() {
  MovieStream old;
  auto guard = Lock();
  std::swap(M().movie, old);
}

}  // namespace platform
