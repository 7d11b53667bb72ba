#include "platform/audio.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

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

struct Mixer {
  std::mutex lock;
  Mode mode = Mode::kNone;
  float gain[kAudioSourceCount] = {1, 1, 1, 1};
  std::unique_ptr<Clip> clip;
  Synth* synth = nullptr;
  uint64_t synthQuietFrames = 0;
  Sequencer seq;
  Music music;
  MovieStream movie;
  uint64_t framesMixed = 0;
  // Engine time: milliseconds passed since the start, and the clock then.
  uint32_t lastNow = 0;
  uint64_t elapsedMs = 0;
  std::FILE* wav = nullptr;
  uint64_t wavFrames = 0;
};

Mixer& M() {
  static Mixer mixer;
  return mixer;
}

constexpr int kBlock = 512;

void MixClip(Mixer& m, float* l, float* r, int frames) {
  Clip* c = m.clip.get();
  if (!c) return;
  float g = m.gain[kAudioSound] / 32768.0f;
  for (int i = 0; i < frames; ++i) {
    if (c->pos + 1 >= c->pcm.size()) {
      if (!c->loop || c->pcm.size() < 2) {
        m.clip.reset();
        return;
      }
      c->pos = 0;
    }
    l[i] += c->pcm[c->pos] * g;
    r[i] += c->pcm[c->pos + 1] * g;
    c->pos += 2;
  }
}

void MixMusic(Mixer& m, float* l, float* r, int frames) {
  Music& mu = m.music;
  if (!mu.playing) return;
  float g = m.gain[kAudioMusic] / 32768.0f;
  for (int i = 0; i < frames; ++i) {
    if (mu.pos + 1 >= mu.pcm.size()) {
      if (!mu.repeat || mu.pcm.size() < 2) {
        mu.playing = false;
        return;
      }
      mu.pos = 0;
    }
    l[i] += mu.pcm[mu.pos] * g;
    r[i] += mu.pcm[mu.pos + 1] * g;
    mu.pos += 2;
  }
}

void MixMovie(Mixer& m, float* l, float* r, int frames) {
  MovieStream& mv = m.movie;
  if (!mv.open) return;
  float g = m.gain[kAudioMovie] / 32768.0f;
  int i = 0;
  for (; i < frames && mv.pos + 1 < mv.queue.size(); ++i) {
    l[i] += mv.queue[mv.pos] * g;
    r[i] += mv.queue[mv.pos + 1] * g;
    mv.pos += 2;
  }
  mv.played += static_cast<uint64_t>(i);
  if (mv.pos > 1 << 16 && mv.pos * 2 > mv.queue.size()) {
    mv.queue.erase(mv.queue.begin(), mv.queue.begin() + static_cast<ptrdiff_t>(mv.pos));
    mv.pos = 0;
  }
}

// The sequencer sends each event on the sample it falls on, rendering the
// synthesizer in between; at the end a repeating piece starts again at once.
// Without a soundfont, or when nobody hears the mix (headless without
// --audio-out), the sequencer keeps its time all the same, silent.
void MixMidi(Mixer& m, float* l, float* r, int frames, bool audible) {
  Sequencer& s = m.seq;
  Synth* synth = audible ? m.synth : nullptr;
  // an idle synthesizer is left alone once its reverb has had two seconds to die away
  if (!s.playing && synth && audio::SynthSilent(synth)) {
    m.synthQuietFrames += static_cast<uint64_t>(frames);
  } else {
    m.synthQuietFrames = 0;
  }
  if (!s.playing && (!synth || m.synthQuietFrames > 2 * kMixRate)) return;
  float g = m.gain[kAudioMidi];
  int done = 0;
  while (done < frames) {
    if (s.playing) {
      while (s.next < s.events.size() && s.eventFrames[s.next] <= s.frame) {
        const MidiEvent& e = s.events[s.next++];
        if (synth) audio::SynthSend(synth, e.status, e.data1, e.data2);
      }
      if (s.frame >= s.lengthFrames) {
        ++s.endNotices;
        if (synth) audio::SynthAllNotesOff(synth);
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
    if (synth) audio::SynthRender(synth, l + done, r + done, n, g);
    if (s.playing) s.frame += static_cast<uint64_t>(n);
    done += n;
  }
}

int16_t ToSample(float v) {
  float s = std::round(v * 32767.0f);
  return static_cast<int16_t>(std::clamp(s, -32768.0f, 32767.0f));
}

void MixLocked(Mixer& m, int16_t* out, int frames, bool audible = true) {
  float l[kBlock], r[kBlock];
  for (int done = 0; done < frames;) {
    int n = std::min(kBlock, frames - done);
    std::memset(l, 0, sizeof l);
    std::memset(r, 0, sizeof r);
    MixClip(m, l, r, n);
    MixMidi(m, l, r, n, audible);
    MixMusic(m, l, r, n);
    MixMovie(m, l, r, n);
    for (int i = 0; i < n; ++i) {
      out[2 * (done + i)] = ToSample(l[i]);
      out[2 * (done + i) + 1] = ToSample(r[i]);
    }
    done += n;
  }
  m.framesMixed += static_cast<uint64_t>(frames);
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

// Engine time: renders the frames that Now() has made due.
void AdvanceLocked(Mixer& m) {
  if (m.mode != Mode::kEngineTime) return;
  uint32_t now = Now();
  m.elapsedMs += now - m.lastNow;
  m.lastNow = now;
  uint64_t due = m.elapsedMs * kMixRate / 1000;
  int16_t buf[kBlock * 2];
  while (m.framesMixed < due) {
    int n = static_cast<int>(std::min<uint64_t>(kBlock, due - m.framesMixed));
    MixLocked(m, buf, n, m.wav != nullptr);
    if (m.wav) {
      std::fwrite(buf, sizeof(int16_t), static_cast<size_t>(n) * 2, m.wav);
      m.wavFrames += static_cast<uint64_t>(n);
    }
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
  if (m.synth) audio::SynthReset(m.synth);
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
    old = M().synth;
    M().synth = fresh;
    M().seq.playing = false;
  }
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
  auto guard = Lock();
  Mixer& m = M();
  if (m.synth) audio::SynthReset(m.synth);
  std::swap(m.seq, s);  // the old event list goes with s, after the lock
  return true;
}

void MidiStop() {
  auto guard = Lock();
  Mixer& m = M();
  if (m.seq.playing && m.synth) audio::SynthAllNotesOff(m.synth);
  m.seq.playing = false;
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
  auto guard = Lock();
  std::swap(M().music, fresh);
}

void MusicSetRepeat(bool repeat) {
  auto guard = Lock();
  M().music.repeat = repeat;
}

void MusicStop() {
  Music old;
  auto guard = Lock();
  std::swap(M().music, old);
}

bool MusicPlaying() {
  auto guard = Lock();
  return M().music.playing;
}

uint32_t MusicPositionMs() {
  auto guard = Lock();
  return static_cast<uint32_t>(M().music.pos / 2 * 1000 / kMixRate);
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
