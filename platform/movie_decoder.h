// One movie file read through FFmpeg: its first video stream decoded and
// scaled to a fixed size as 0xAARRGGBB pixels, its first audio stream as
// 16-bit stereo at a fixed rate. The player runs it on its own thread; the
// benchmark runs it flat out. Not thread-safe: one thread at a time.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct MovieFrame {
  int64_t ptsMs = 0;             // from the movie's start
  std::vector<uint32_t> pixels;  // width x height, top row first
};

class MovieDecoder {
 public:
  MovieDecoder();
  ~MovieDecoder();
  MovieDecoder(const MovieDecoder&) = delete;
  MovieDecoder& operator=(const MovieDecoder&) = delete;

  // False when the file cannot be read or has no stream that decodes.
  // audioRate 0 leaves the sound undecoded.
  bool Open(const std::string& hostPath, int width, int height, int audioRate);
  // The same for a file named by its Windows path (a folder drive's, or a
  // disc image's, read through the file layer).
  bool OpenFile(const char* windowsPath, int width, int height, int audioRate);
  bool HasVideo() const;
  bool HasAudio() const;
  // How long one frame shows when the stream does not say (from its rate).
  int64_t FrameDurationMs() const;

  // Reads and decodes the next packet: frames are appended to video (their
  // pixel buffers taken from spare when it has some), samples (interleaved
  // stereo, placed on the movie's timeline) to audio. False once the file
  // has ended and every decoder is drained.
  bool Step(std::vector<MovieFrame>* video, std::vector<int16_t>* audio, std::vector<MovieFrame>* spare);

 private:
  bool Start(int width, int height, int audioRate);
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
