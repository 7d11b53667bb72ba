// The MIDI synthesizer: FluidSynth, fed channel messages by the mixer's own
// sequencer and rendered by the mixer's sample count, so its output follows
// the mix sample for sample.
#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/audio.h"
#include "platform/audio_internal.h"
#include "platform/clock.h"
#include "platform/fluidsynth_library.h"

namespace platform::audio {

// Reading the soundfont takes longer than anything else at start-up, and no
// note needs it before the first piece: it loads on a thread of its own, and
// the first call that uses the synthesizer waits for it.
struct Synth {
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;
  std::mutex loadLock;
  std::thread loader;
  std::atomic<bool> loaded{false};
};

namespace {

void QuietLog(int, const char*, void*) {}

void SilenceFluidLog() {
  static const bool silenced = [] {
    fl::fluid_set_log_function(FLUID_WARN, QuietLog, nullptr);
    fl::fluid_set_log_function(FLUID_INFO, QuietLog, nullptr);
    fl::fluid_set_log_function(FLUID_DBG, QuietLog, nullptr);
    return true;
  }();
  (void)silenced;
}

}  // namespace

namespace {

// The sound-font loader runs an OpenMP team whose idle threads spin long after
// it, stealing the engine's CPU; the loader is as quick on the calling thread.
void LoadOnThisThreadAlone() {
  using SetThreads = void (*)(int);
  if (auto set = reinterpret_cast<SetThreads>(dlsym(RTLD_DEFAULT, "omp_set_num_threads"))) set(1);
}

// What the loader can tell before it starts: the file opens and is a soundfont.
bool LooksLikeSoundFont(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  char head[12];
  bool ok = std::fread(head, 1, sizeof head, f) == sizeof head && std::memcmp(head, "RIFF", 4) == 0 &&
            std::memcmp(head + 8, "sfbk", 4) == 0;
  std::fclose(f);
  return ok;
}

// Makes the synthesizer and reads the font into it; a synthesizer that cannot
// be made, or a font that breaks midway, leaves MIDI silent.
void Load(Synth* s, const std::string& soundFont) {
  if (!fl::Available()) return;
  SilenceFluidLog();
  s->settings = fl::new_fluid_settings();
  if (!s->settings) return;
  fl::fluid_settings_setnum(s->settings, "synth.sample-rate", kMixRate);
  fl::fluid_settings_setint(s->settings, "synth.threadsafe-api", 0);  // only ever called under the mixer's lock
  fl::fluid_settings_setint(s->settings, "synth.cpu-cores", 1);
  fl::fluid_settings_setint(s->settings, "synth.dynamic-sample-loading", 0);
  s->synth = fl::new_fluid_synth(s->settings);
  if (!s->synth) return;
  LoadOnThisThreadAlone();
  fl::fluid_synth_sfload(s->synth, soundFont.c_str(), 1);
}

void LoadBeside(Synth* s, std::string soundFont) {
  RunOnAnyCpu();
  Load(s, soundFont);
}

}  // namespace

void SynthAwaitFont(Synth* s) {
  if (s->loaded.load(std::memory_order_acquire)) return;
  std::lock_guard<std::mutex> lock(s->loadLock);
  if (s->loader.joinable()) s->loader.join();
  s->loaded.store(true, std::memory_order_release);
}

Synth* CreateSynth(const std::string& soundFont, std::string* error) {
  if (!LooksLikeSoundFont(soundFont)) {
    *error = "cannot load the soundfont " + soundFont;
    return nullptr;
  }
  Synth* s = new Synth;
  try {
    s->loader = std::thread(LoadBeside, s, soundFont);
  } catch (const std::system_error&) {
    Load(s, soundFont);  // no thread to spare: loaded here and now
  }
  return s;
}

void DestroySynth(Synth* s) {
  if (!s) return;
  SynthAwaitFont(s);
  if (s->synth) fl::delete_fluid_synth(s->synth);
  if (s->settings) fl::delete_fluid_settings(s->settings);
  delete s;
}

void SynthSend(Synth* s, uint8_t status, uint8_t d1, uint8_t d2) {
  SynthAwaitFont(s);
  if (!s->synth) return;
  int ch = status & 0x0F;
  switch (status & 0xF0) {
    case 0x80: fl::fluid_synth_noteoff(s->synth, ch, d1); break;
    case 0x90:
      if (d2 == 0)
        fl::fluid_synth_noteoff(s->synth, ch, d1);
      else
        fl::fluid_synth_noteon(s->synth, ch, d1, d2);
      break;
    case 0xA0: fl::fluid_synth_key_pressure(s->synth, ch, d1, d2); break;
    case 0xB0: fl::fluid_synth_cc(s->synth, ch, d1, d2); break;
    case 0xC0: fl::fluid_synth_program_change(s->synth, ch, d1); break;
    case 0xD0: fl::fluid_synth_channel_pressure(s->synth, ch, d1); break;
    case 0xE0: fl::fluid_synth_pitch_bend(s->synth, ch, d1 | (d2 << 7)); break;
    default: break;
  }
}

void SynthAllNotesOff(Synth* s) {
  SynthAwaitFont(s);
  if (!s->synth) return;
  for (int ch = 0; ch < 16; ++ch) fl::fluid_synth_all_notes_off(s->synth, ch);
}

void SynthReset(Synth* s) {
  SynthAwaitFont(s);
  if (s->synth) fl::fluid_synth_system_reset(s->synth);
}

bool SynthSilent(Synth* s) {
  SynthAwaitFont(s);
  return !s->synth || fl::fluid_synth_get_active_voice_count(s->synth) == 0;
}

void SynthRender(Synth* s, float* left, float* right, int frames, float gain) {
  SynthAwaitFont(s);
  if (!s->synth) return;
  constexpr int kChunk = 512;
  float l[kChunk], r[kChunk];
  for (int done = 0; done < frames;) {
    int n = frames - done < kChunk ? frames - done : kChunk;
    std::memset(l, 0, sizeof l);
    std::memset(r, 0, sizeof r);
    fl::fluid_synth_write_float(s->synth, n, l, 0, 1, r, 0, 1);
    for (int i = 0; i < n; ++i) {
      left[done + i] += l[i] * gain;
      right[done + i] += r[i] * gain;
    }
    done += n;
  }
}

}  // namespace platform::audio
