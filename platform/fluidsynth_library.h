// FluidSynth, opened at run time rather than linked (it brings sixty
// libraries the loader would bind before main), by the soundfont's own
// loading thread. Calls go through fl::name(...), each checked against
// FluidSynth's own declaration; fl::Available() opens the library.
#pragma once
#include <fluidsynth.h>

#include <string>
#include <utility>

#define QV_FLUIDSYNTH_FUNCTIONS(X)          \
  X(delete_fluid_settings)                  \
  X(delete_fluid_synth)                     \
  X(fluid_set_log_function)                 \
  X(fluid_settings_setint)                  \
  X(fluid_settings_setnum)                  \
  X(fluid_synth_all_notes_off)              \
  X(fluid_synth_cc)                         \
  X(fluid_synth_channel_pressure)           \
  X(fluid_synth_get_active_voice_count)     \
  X(fluid_synth_key_pressure)               \
  X(fluid_synth_noteoff)                    \
  X(fluid_synth_noteon)                     \
  X(fluid_synth_pitch_bend)                 \
  X(fluid_synth_program_change)             \
  X(fluid_synth_sfload)                     \
  X(fluid_synth_system_reset)               \
  X(fluid_synth_write_float)                \
  X(new_fluid_settings)                     \
  X(new_fluid_synth)

namespace platform::fl {

struct Functions {
#define QV_FLUIDSYNTH_SLOT(name) decltype(&::name) name = nullptr;
  QV_FLUIDSYNTH_FUNCTIONS(QV_FLUIDSYNTH_SLOT)
#undef QV_FLUIDSYNTH_SLOT
};

// Opens the library the first time (or waits for PreloadMediaLibraries'
// thread to); false, with what is missing, when it cannot be.
bool Available(std::string* error = nullptr);
// The functions found (opening the libraries if no one has yet); null where
// Available() says false.
const Functions& Get();

#define QV_FLUIDSYNTH_CALL(name)     \
  template <class... Args>           \
  inline auto name(Args&&... args) { \
    return Get().name(std::forward<Args>(args)...); \
  }
QV_FLUIDSYNTH_FUNCTIONS(QV_FLUIDSYNTH_CALL)
#undef QV_FLUIDSYNTH_CALL

}  // namespace platform::fl
