// Movies: an 800 x 600 MPEG-1 program stream (ten seconds of ffmpeg's moving
// test picture at 30 frames a second, with its tone) decoded and scaled to
// the window's 32-bit frames and its sound resampled for the mixer, as the
// player's decoder thread does it, flat out. "realtime" is how many times
// faster than the movie plays that is; it must stay above 4.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/movie_decoder.h"

namespace {

constexpr double kMovieSeconds = 10;

struct BenchMovie {
  BenchMovie() {
    char pattern[] = "/tmp/qvbench-movie-XXXXXX";
    folder = mkdtemp(pattern) ? pattern : "/tmp";
    path = folder + "/movie.mpg";
    std::string command =
        "ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc2=size=800x600:rate=30:duration=10 "
        "-f lavfi -i sine=frequency=440:sample_rate=44100:duration=10 -c:v mpeg1video -b:v 4M "
        "-c:a mp2 -ac 2 -f mpeg " + path;
    made = std::system(command.c_str()) == 0;
  }
  ~BenchMovie() {
    std::remove(path.c_str());
    rmdir(folder.c_str());
  }
  std::string folder, path;
  bool made = false;
};

void BM_MovieDecodeAndScale(benchmark::State& state) {
  static BenchMovie movie;
  if (!movie.made) {
    state.SkipWithError("ffmpeg could not make the movie");
    return;
  }
  int64_t frames = 0;
  std::vector<platform::MovieFrame> video, spare;
  std::vector<int16_t> sound;
  for (auto _ : state) {
    platform::MovieDecoder decoder;
    if (!decoder.Open(movie.path, 800, 600, 44100)) {
      state.SkipWithError("the movie did not open");
      return;
    }
    bool more = true;
    while (more) {
      more = decoder.Step(&video, &sound, &spare);
      frames += static_cast<int64_t>(video.size());
      for (platform::MovieFrame& f : video) spare.push_back(std::move(f));  // the player reuses its buffers too
      video.clear();
      sound.clear();
    }
  }
  state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
  state.counters["realtime"] = benchmark::Counter(kMovieSeconds * static_cast<double>(state.iterations()),
                                                  benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MovieDecodeAndScale)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace
