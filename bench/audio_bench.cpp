// The mixer as the sound device drives it: the cost of 10 ms of output with
// a MIDI piece (FluidSynth and the system's soundfont) and a voice playing,
// and 10 ms device buffers pulled on their deadlines while the engine keeps
// sending requests (a buffer finished after its deadline is an underrun).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "platform/audio.h"

namespace {

constexpr int kBufferFrames = 441;  // 10 ms

// Eight bars of chords over a bass on four channels, as busy as game music gets.
std::vector<platform::MidiEvent> Piece(uint64_t* lengthUs) {
  std::vector<platform::MidiEvent> ev;
  const uint8_t programs[4] = {0, 48, 32, 73};
  for (uint8_t ch = 0; ch < 4; ++ch) ev.push_back({0, static_cast<uint8_t>(0xC0 | ch), programs[ch], 0});
  for (int beat = 0; beat < 32; ++beat) {
    uint64_t t = static_cast<uint64_t>(beat) * 500000;
    for (uint8_t ch = 0; ch < 4; ++ch) {
      uint8_t note = static_cast<uint8_t>(48 + ch * 7 + (beat % 8));
      ev.push_back({t, static_cast<uint8_t>(0x90 | ch), note, 90});
      ev.push_back({t + 450000, static_cast<uint8_t>(0x80 | ch), note, 0});
    }
  }
  *lengthUs = 32 * 500000;
  return ev;
}

std::vector<int16_t> Voice() {
  std::vector<int16_t> pcm(platform::kMixRate * 4 * 2);
  for (size_t i = 0; i < pcm.size() / 2; ++i)
    pcm[2 * i] = pcm[2 * i + 1] = static_cast<int16_t>(8000 * std::sin(static_cast<double>(i) * 0.05));
  return pcm;
}

void StartSources() {
  platform::ResetAudioForTests();
  platform::UseDeviceAudio();
  static bool loaded = false;
  std::string error;
  if (!loaded && !platform::LoadSoundFont("", &error)) std::fprintf(stderr, "no soundfont: %s\n", error.c_str());
  loaded = true;
  uint64_t length = 0;
  std::vector<platform::MidiEvent> piece = Piece(&length);
  platform::MidiStart(piece, length, true);
  std::vector<int16_t> voice = Voice();
  platform::PlayClip(voice.data(), voice.size() / 2, true);
}

// Time per 10 ms buffer: divided by 10 ms it is the share of one core.
void BM_MixMidiAndVoice10ms(benchmark::State& state) {
  StartSources();
  int16_t out[kBufferFrames * 2];
  for (auto _ : state) {
    platform::MixAudio(out, kBufferFrames);
    benchmark::DoNotOptimize(out);
  }
  // seconds per buffer / 10 ms * 100
  state.counters["core_share_%"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1e-4,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MixMidiAndVoice10ms)->Unit(benchmark::kMicrosecond);

// Two seconds of 10 ms buffers on a real-time schedule while another thread
// starts sounds and pieces as fast as a script could. An underrun: a buffer
// not ready within its 10 ms of being asked for (lock waits included); a
// late wake-up is the system's scheduler waking the device thread past its
// deadline, counted apart because no mixer can help it.
void BM_DeviceDeadlines10ms(benchmark::State& state) {
  StartSources();
  std::vector<int16_t> voice = Voice();
  uint64_t length = 0;
  std::vector<platform::MidiEvent> piece = Piece(&length);
  for (auto _ : state) {
    std::atomic<bool> done{false};
    std::thread engine([&] {
      while (!done.load()) {
        platform::PlayClip(voice.data(), voice.size() / 2, false);
        platform::MidiStart(piece, length, true);
        platform::MusicPlaying();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    });
    int16_t out[kBufferFrames * 2];
    int underruns = 0, lateWakeups = 0;
    double worstMs = 0;
    auto deadline = std::chrono::steady_clock::now();
    for (int i = 0; i < 200; ++i) {
      deadline += std::chrono::milliseconds(10);
      auto begin = std::chrono::steady_clock::now();
      platform::MixAudio(out, kBufferFrames);
      auto end = std::chrono::steady_clock::now();
      double ms = std::chrono::duration<double, std::milli>(end - begin).count();
      worstMs = std::max(worstMs, ms);
      if (ms > 10.0) ++underruns;
      if (begin > deadline) ++lateWakeups;
      std::this_thread::sleep_until(deadline);
    }
    done.store(true);
    engine.join();
    state.counters["underruns"] = underruns;
    state.counters["late_wakeups"] = lateWakeups;
    state.counters["worst_buffer_ms"] = worstMs;
  }
}
BENCHMARK(BM_DeviceDeadlines10ms)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
