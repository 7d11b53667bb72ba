#include "platform/media_libraries.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "platform/clock.h"
#include "platform/ffmpeg_library.h"
#include "platform/fluidsynth_library.h"

namespace platform {

namespace {

// One library set, opened once by whichever thread asks first.
struct Opened {
  std::mutex lock;
  std::atomic<bool> tried{false};
  bool ok = false;
  std::string error;
};

template <class Open>
bool OpenOnce(Opened& o, Open open, std::string* error) {
  if (!o.tried.load(std::memory_order_acquire)) {
    std::lock_guard<std::mutex> held(o.lock);
    if (!o.tried.load(std::memory_order_relaxed)) {
      o.ok = open(&o.error);
      o.tried.store(true, std::memory_order_release);
    }
  }
  if (!o.ok && error) *error = o.error;
  return o.ok;
}

// Bound now, on the thread that opens them, rather than call by call later;
// global, as linked libraries are, so that what they load sees them.
bool OpenLibraries(const char* const* sonames, int count, void** handles, std::string* error) {
  for (int i = 0; i < count; ++i) {
    handles[i] = dlopen(sonames[i], RTLD_NOW | RTLD_GLOBAL);
    if (!handles[i]) {
      const char* why = dlerror();
      *error = std::string("cannot open ") + sonames[i] + (why ? std::string(": ") + why : std::string());
      return false;
    }
  }
  return true;
}

#define QV_STRING(x) #x
#define QV_SONAME(lib, major) "lib" lib ".so." QV_STRING(major)

ff::Functions g_ffmpeg;
Opened g_ffmpegOpened;

bool OpenFfmpeg(std::string* error) {
  static const char* const kSonames[ff::kLibraries] = {
      QV_SONAME("avutil", LIBAVUTIL_VERSION_MAJOR), QV_SONAME("avcodec", LIBAVCODEC_VERSION_MAJOR),
      QV_SONAME("avformat", LIBAVFORMAT_VERSION_MAJOR), QV_SONAME("swscale", LIBSWSCALE_VERSION_MAJOR),
      QV_SONAME("swresample", LIBSWRESAMPLE_VERSION_MAJOR)};
  void* handles[ff::kLibraries] = {};
  if (!OpenLibraries(kSonames, ff::kLibraries, handles, error)) return false;
  std::string missing;
#define QV_FFMPEG_FIND(library, name)                                                           \
  g_ffmpeg.name = reinterpret_cast<decltype(g_ffmpeg.name)>(dlsym(handles[ff::library], #name)); \
  if (!g_ffmpeg.name) missing += " " #name;
  QV_FFMPEG_FUNCTIONS(QV_FFMPEG_FIND)
#undef QV_FFMPEG_FIND
  if (!missing.empty()) *error = "FFmpeg has no" + missing;
  return missing.empty();
}

fl::Functions g_fluidsynth;
Opened g_fluidsynthOpened;

bool OpenFluidSynth(std::string* error) {
  static const char* const kSoname[] = {QV_FLUIDSYNTH_SONAME};
  void* handle = nullptr;
  if (!OpenLibraries(kSoname, 1, &handle, error)) return false;
  std::string missing;
#define QV_FLUIDSYNTH_FIND(name)                                                              \
  g_fluidsynth.name = reinterpret_cast<decltype(g_fluidsynth.name)>(dlsym(handle, #name)); \
  if (!g_fluidsynth.name) missing += " " #name;
  QV_FLUIDSYNTH_FUNCTIONS(QV_FLUIDSYNTH_FIND)
#undef QV_FLUIDSYNTH_FIND
  if (!missing.empty()) *error = "FluidSynth has no" + missing;
  return missing.empty();
}

// Defined after what it fills, so that it is joined before they go at exit.
struct Preloader {
  std::thread thread;
  ~Preloader() {
    if (thread.joinable()) thread.join();
  }
} g_preloader;

}  // namespace

namespace ff {
bool Available(std::string* error) { return OpenOnce(g_ffmpegOpened, OpenFfmpeg, error); }
const Functions& Get() {
  Available();
  return g_ffmpeg;
}
}  // namespace ff

namespace fl {
bool Available(std::string* error) { return OpenOnce(g_fluidsynthOpened, OpenFluidSynth, error); }
const Functions& Get() {
  Available();
  return g_fluidsynth;
}
}  // namespace fl

bool OpenMediaLibraries(std::string* error) { return fl::Available(error) && ff::Available(error); }

// The thread works beside the engine, off the simulated clock's CPU.
void PreloadMediaLibraries() {
  if (g_preloader.thread.joinable()) return;
  try {
    g_preloader.thread = std::thread([] {
      RunOnAnyCpu();
      fl::Available();  // the soundfont, wanted first, loads on a thread of its own as soon as this is done
      ff::Available();
    });
  } catch (const std::system_error&) {
    // no thread to spare: each library set opens at its first use
  }
}

}  // namespace platform
