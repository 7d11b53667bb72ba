// The MIDI synthesizer: FluidSynth, fed channel messages by the mixer's own
// sequencer and rendered by the mixer's sample count, so its output follows
// the mix sample for sample.
#include <dlfcn.h>
#include <fluidsynth.h>

#include <cstring>

#include "platform/audio.h"
#include "platform/audio_internal.h"

namespace platform::audio {

struct Synth {
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;
};

namespace {

void QuietLog(int, const char*, void*) {}

void SilenceFluidLog() {
  static bool done = false;
  if (done) return;
  done = true;
  fluid_set_log_function(FLUID_WARN, QuietLog, nullptr);
  fluid_set_log_function(FLUID_INFO, QuietLog, nullptr);
  fluid_set_log_function(FLUID_DBG, QuietLog, nullptr);
}

}  // namespace

namespace {

// The sound-font loader runs an OpenMP team whose idle threads spin long after
// it, stealing the engine's CPU; the loader is as quick on the calling thread.
void LoadOnThisThreadAlone() {
  using SetThreads = void (*)(int);
  if (auto set = reinterpret_cast<SetThreads>(dlsym(RTLD_DEFAULT, "omp_set_num_threads"))) set(1);
}

}  // namespace

Synth* CreateSynth(const std::string& soundFont, std::string* error) {
  SilenceFluidLog();
  Synth* s = new Synth;
  s->settings = new_fluid_settings();
  fluid_settings_setnum(s->settings, "synth.sample-rate", kMixRate);
  fluid_settings_setint(s->settings, "synth.threadsafe-api", 0);  // only ever called under the mixer's lock
  fluid_settings_setint(s->settings, "synth.cpu-cores", 1);
  fluid_settings_setint(s->settings, "synth.dynamic-sample-loading", 0);
  s->synth = new_fluid_synth(s->settings);
  if (!s->synth) {
    *error = "the synthesizer could not be created";
    DestroySynth(s);
    return nullptr;
  }
  LoadOnThisThreadAlone();
  if (fluid_synth_sfload(s->synth, soundFont.c_str(), 1) == FLUID_FAILED) {
    *error = "cannot load the soundfont " + soundFont;
    DestroySynth(s);
    return nullptr;
  }
  return s;
}

void DestroySynth(Synth* s) {
  if (!s) return;
  if (s->synth) delete_fluid_synth(s->synth);
  if (s->settings) delete_fluid_settings(s->settings);
  delete s;
}

void SynthSend(Synth* s, uint8_t status, uint8_t d1, uint8_t d2) {
  int ch = status & 0x0F;
  switch (status & 0xF0) {
    case 0x80: fluid_synth_noteoff(s->synth, ch, d1); break;
    case 0x90:
      if (d2 == 0)
        fluid_synth_noteoff(s->synth, ch, d1);
      else
        fluid_synth_noteon(s->synth, ch, d1, d2);
      break;
    case 0xA0: fluid_synth_key_pressure(s->synth, ch, d1, d2); break;
    case 0xB0: fluid_synth_cc(s->synth, ch, d1, d2); break;
    case 0xC0: fluid_synth_program_change(s->synth, ch, d1); break;
    case 0xD0: fluid_synth_channel_pressure(s->synth, ch, d1); break;
    case 0xE0: fluid_synth_pitch_bend(s->synth, ch, d1 | (d2 << 7)); break;
    default: break;
  }
}

void SynthAllNotesOff(Synth* s) {
  for (int ch = 0; ch < 16; ++ch) fluid_synth_all_notes_off(s->synth, ch);
}

void SynthReset(Synth* s) { fluid_synth_system_reset(s->synth); }

bool SynthSilent(Synth* s) { return fluid_synth_get_active_voice_count(s->synth) == 0; }

void SynthRender(Synth* s, float* left, float* right, int frames, float gain) {
  constexpr int kChunk = 512;
  float l[kChunk], r[kChunk];
  for (int done = 0; done < frames;) {
    int n = frames - done < kChunk ? frames - done : kChunk;
    std::memset(l, 0, sizeof l);
    std::memset(r, 0, sizeof r);
    fluid_synth_write_float(s->synth, n, l, 0, 1, r, 0, 1);
    for (int i = 0; i < n; ++i) {
      left[done + i] += l[i] * gain;
      right[done + i] += r[i] * gain;
    }
    done += n;
  }
}

}  // namespace platform::audio
