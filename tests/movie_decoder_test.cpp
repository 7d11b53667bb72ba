// The movie decoder on files ffmpeg makes in every container and codec the
// games shipped movies in: MPEG-1 and MPEG-2 program streams, AVI with the
// codecs of the time, WMV. Each file is a second of red, then a second of
// blue, over a mono 22,050 Hz tone: the frames come scaled to 800 x 600 in
// order and on time, the sound as 44,100 Hz stereo of the movie's length.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/movie_decoder.h"
#include "tests/support/support.h"

namespace {

struct Format {
  const char* name;
  const char* file;
  const char* codecs;
};

void PrintTo(const Format& f, std::ostream* os) { *os << f.name; }

const Format kFormats[] = {
    {"MPEG-1 program stream", "m1.mpg", "-c:v mpeg1video -c:a mp2 -f mpeg"},
    {"MPEG-2 program stream", "m2.mpg", "-c:v mpeg2video -c:a mp2 -f vob"},
    {"AVI, MPEG-4 and PCM", "mp4v.avi", "-c:v mpeg4 -c:a pcm_s16le"},
    {"AVI, MS MPEG-4 v2 and MS ADPCM", "msmp4.avi", "-c:v msmpeg4v2 -c:a adpcm_ms"},
    {"AVI, Microsoft Video 1 and 8-bit PCM", "msvc.avi", "-c:v msvideo1 -c:a pcm_u8"},
    {"AVI, Motion JPEG and MP3", "mjpg.avi", "-c:v mjpeg -c:a libmp3lame"},
    {"WMV 8 with WMA 2", "w8.wmv", "-c:v wmv2 -c:a wmav2 -f asf"},
    {"WMV 7 with WMA 2", "w7.wmv", "-c:v wmv1 -c:a wmav2 -f asf"},
};

constexpr int kRate = 44100;

struct Decoded {
  std::vector<platform::MovieFrame> frames;
  std::vector<int16_t> sound;
};

Decoded DecodeAll(platform::MovieDecoder& d) {
  Decoded out;
  std::vector<platform::MovieFrame> spare;
  while (d.Step(&out.frames, &out.sound, &spare)) {
  }
  return out;
}

bool Near(uint32_t pixel, int r, int g, int b) {
  auto close = [](int a, int b) { return std::abs(a - b) < 48; };
  return close((pixel >> 16) & 255, r) && close((pixel >> 8) & 255, g) && close(pixel & 255, b);
}

double Rms(const std::vector<int16_t>& s, size_t from, size_t count) {
  double sum = 0;
  for (size_t i = from; i < from + count && i < s.size(); ++i) sum += double(s[i]) * s[i];
  return std::sqrt(sum / double(count)) / 32768.0;
}

class MovieDecoderTest : public ::testing::TestWithParam<Format> {};

TEST_P(MovieDecoderTest, FramesInOrderScaledToTheWindowAndTheSoundAtTheMixRate) {
  const Format& f = GetParam();
  qvtest::TempDir dir;
  std::string out;
  int status = qvtest::RunCommand(
      "ffmpeg -nostdin -loglevel error -y -f lavfi -i color=c=red:s=160x120:r=25:d=1 "
      "-f lavfi -i color=c=blue:s=160x120:r=25:d=1 -f lavfi -i sine=frequency=600:sample_rate=22050:duration=2 "
      "-filter_complex [0][1]concat=n=2:v=1:a=0[v] -map [v] -map 2 -ac 1 " +
          std::string(f.codecs) + " " + (dir / f.file),
      &out);
  ASSERT_EQ(status, 0) << out;

  platform::MovieDecoder d;
  ASSERT_TRUE(d.Open(dir / f.file, 800, 600, kRate));
  EXPECT_TRUE(d.HasVideo());
  EXPECT_TRUE(d.HasAudio());
  EXPECT_EQ(d.FrameDurationMs(), 40);
  Decoded got = DecodeAll(d);

  ASSERT_GE(got.frames.size(), 48u);
  EXPECT_LE(got.frames.size(), 52u);
  int64_t last = -1;
  for (const platform::MovieFrame& frame : got.frames) {
    EXPECT_GT(frame.ptsMs, last);
    last = frame.ptsMs;
    ASSERT_EQ(frame.pixels.size(), 800u * 600u);
  }
  EXPECT_LE(got.frames.front().ptsMs, 50);
  for (const platform::MovieFrame& frame : got.frames) {
    SCOPED_TRACE(frame.ptsMs);
    bool early = frame.ptsMs < 900, late = frame.ptsMs > 1100;
    for (int at : {0, 800 * 300 + 400, 800 * 600 - 1}) {  // the corners and the middle: scaled to the whole window
      if (early) {
        EXPECT_TRUE(Near(frame.pixels[at], 255, 0, 0));
      } else if (late) {
        EXPECT_TRUE(Near(frame.pixels[at], 0, 0, 255));
      }
    }
  }

  // Two seconds of stereo, both channels the tone.
  const double seconds = double(got.sound.size()) / 2 / kRate;
  EXPECT_NEAR(seconds, 2.0, 0.1);
  EXPECT_GT(Rms(got.sound, kRate, kRate * 2), 0.05);  // ffmpeg's sine is at 1/8 of full scale
  for (size_t i = kRate; i < size_t(kRate) * 3; i += 2) ASSERT_EQ(got.sound[i], got.sound[i + 1]) << i;
}

INSTANTIATE_TEST_SUITE_P(Formats, MovieDecoderTest, ::testing::ValuesIn(kFormats),
                         [](const ::testing::TestParamInfo<Format>& info) {
                           std::string name;
                           for (const char* c = info.param.file; *c; ++c)
                             name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                           return name;
                         });

// Frames are scaled several at a time: each must still be the picture
// decoded at its place, scaled as ffmpeg scales it, though its buffer is one
// the player gave back, and a decoder closed with frames at work ends cleanly.
TEST(MovieDecoderFiles, EveryFrameIsItsOwnPictureScaledAsFfmpegScalesIt) {
  qvtest::TempDir dir;
  std::string out;
  ASSERT_EQ(qvtest::RunCommand("ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc2=size=320x240:rate=25:duration=1.6 "
                               "-c:v mpeg1video -b:v 2M -f mpeg " + (dir / "moving.mpg") +
                               " && ffmpeg -nostdin -loglevel error -y -i " + (dir / "moving.mpg") +
                               " -vf scale=400:300:flags=bilinear -pix_fmt bgra -f rawvideo " + (dir / "frames.raw"),
                               &out),
            0)
      << out;
  const std::string expected = qvtest::ReadFile(dir / "frames.raw");
  const size_t frameBytes = 400 * 300 * 4;
  ASSERT_EQ(expected.size() % frameBytes, 0u);
  ASSERT_EQ(expected.size() / frameBytes, 40u);

  platform::MovieDecoder d;
  ASSERT_TRUE(d.Open(dir / "moving.mpg", 400, 300, 0));
  std::vector<platform::MovieFrame> made, spare;
  std::vector<int16_t> sound;
  size_t index = 0;
  for (bool more = true; more;) {
    more = d.Step(&made, &sound, &spare);
    for (platform::MovieFrame& f : made) {
      ASSERT_LT(index, 40u);
      ASSERT_EQ(f.pixels.size() * 4, frameBytes);
      EXPECT_EQ(std::memcmp(f.pixels.data(), expected.data() + index * frameBytes, frameBytes), 0) << "frame " << index;
      EXPECT_EQ(f.ptsMs, static_cast<int64_t>(index) * 40) << "frame " << index;
      ++index;
      spare.push_back(std::move(f));
    }
    made.clear();
  }
  EXPECT_EQ(index, 40u);

  platform::MovieDecoder closedEarly;
  ASSERT_TRUE(closedEarly.Open(dir / "moving.mpg", 400, 300, 0));
  for (int i = 0; i < 5; ++i) closedEarly.Step(&made, &sound, &spare);
}

TEST(MovieDecoderFiles, AFileWithoutSoundOrWithoutAStreamThatDecodes) {
  qvtest::TempDir dir;
  std::string out;
  ASSERT_EQ(qvtest::RunCommand("ffmpeg -nostdin -loglevel error -y -f lavfi -i color=c=white:s=64x48:r=25:d=0.4 "
                               "-c:v mpeg1video -f mpeg " + (dir / "silent.mpg"),
                               &out),
            0)
      << out;
  platform::MovieDecoder silent;
  ASSERT_TRUE(silent.Open(dir / "silent.mpg", 800, 600, kRate));
  EXPECT_TRUE(silent.HasVideo());
  EXPECT_FALSE(silent.HasAudio());
  Decoded got = DecodeAll(silent);
  EXPECT_EQ(got.frames.size(), 10u);
  EXPECT_TRUE(got.sound.empty());

  qvtest::WriteFile(dir / "words.avi", "RIFF but not really a movie");
  platform::MovieDecoder bad;
  EXPECT_FALSE(bad.Open(dir / "words.avi", 800, 600, kRate));
  platform::MovieDecoder missing;
  EXPECT_FALSE(missing.Open(dir / "nothing-here.mpg", 800, 600, kRate));
  std::vector<platform::MovieFrame> frames, spare;
  std::vector<int16_t> sound;
  EXPECT_FALSE(missing.Step(&frames, &sound, &spare)) << "a decoder that did not open gives nothing";
}

}  // namespace
