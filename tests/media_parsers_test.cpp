// The WAVE decoder on files made by sox (every kind a game may hold,
// compared with sox's own decoding) and the MIDI file parser on small files
// built byte by byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/media/midi_file.h"
#include "engine/media/wave.h"
#include "tests/support/support.h"

namespace {

using qvtest::TempDir;

std::vector<int16_t> Samples(const std::string& bytes) {
  std::vector<int16_t> s(bytes.size() / 2);
  std::memcpy(s.data(), bytes.data(), s.size() * 2);
  return s;
}

std::vector<int16_t> Decode(const std::string& bytes, int* ok) {
  std::vector<int16_t> pcm;
  *ok = qv::DecodeWave(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &pcm);
  return pcm;
}

struct WaveCase {
  const char* what;
  const char* soxFormat;  // sox output options
  int rate;
  bool sameRate;  // no resampling: sox's decoding must match almost exactly
};

const WaveCase kWaveCases[] = {
    {"8-bit unsigned mono", "-b 8 -e unsigned-integer -c 1", 11025, false},
    {"16-bit stereo", "-b 16 -e signed-integer -c 2", 44100, true},
    {"24-bit mono", "-b 24 -e signed-integer -c 1", 22050, false},
    {"32-bit stereo", "-b 32 -e signed-integer -c 2", 48000, false},
    {"32-bit float mono", "-b 32 -e floating-point -c 1", 44100, true},
    {"64-bit float stereo", "-b 64 -e floating-point -c 2", 8000, false},
    {"Microsoft ADPCM mono", "-e ms-adpcm -c 1", 44100, true},
    {"Microsoft ADPCM stereo", "-e ms-adpcm -c 2", 22050, false},
    {"IMA ADPCM stereo", "-e ima-adpcm -c 2", 44100, true},
    {"IMA ADPCM mono", "-e ima-adpcm -c 1", 11025, false},
};

TEST(WaveDecoder, EveryKindDecodesLikeSoxDecodesIt) {
  TempDir dir;
  for (const WaveCase& c : kWaveCases) {
    SCOPED_TRACE(c.what);
    std::string wav = dir / "in.wav", raw = dir / "ref.raw", out;
    std::string make = "sox -n -r " + std::to_string(c.rate) + " " + c.soxFormat + " " + wav +
                       " synth 0.25 sine 440 vol 0.5 2>&1";
    ASSERT_EQ(qvtest::RunCommand(make, &out), 0) << out;
    std::string ref = "sox " + wav + " -t raw -r 44100 -c 2 -b 16 -e signed-integer " + raw + " 2>&1";
    ASSERT_EQ(qvtest::RunCommand(ref, &out), 0) << out;
    int ok = 0;
    std::vector<int16_t> got = Decode(qvtest::ReadFile(wav), &ok);
    std::vector<int16_t> want = Samples(qvtest::ReadFile(raw));
    ASSERT_EQ(ok, 1);
    ASSERT_NEAR(static_cast<double>(got.size()), static_cast<double>(want.size()), 8.0);
    size_t n = std::min(got.size(), want.size());
    double error = 0, peak = 0;
    int worst = 0;
    for (size_t i = 0; i < n; ++i) {
      int d = std::abs(got[i] - want[i]);
      worst = std::max(worst, d);
      error += static_cast<double>(d) * d;
      peak = std::max(peak, std::abs(static_cast<double>(got[i])));
    }
    EXPECT_NEAR(peak, 16384, 1200);  // the sine is there at its level
    if (c.sameRate)
      EXPECT_LE(worst, 2);
    else
      EXPECT_LT(std::sqrt(error / static_cast<double>(n)), 400.0);  // linear against sox's better resampler
  }
}

TEST(WaveDecoder, RefusesWhatItCannotPlayAndPlaysACutImageAsFarAsItGoes) {
  TempDir dir;
  std::string out;
  ASSERT_EQ(qvtest::RunCommand("sox -n -r 8000 -e u-law -c 1 " + (dir / "ulaw.wav") + " synth 0.1 sine 440", &out), 0);
  ASSERT_EQ(qvtest::RunCommand("sox -n -r 44100 -b 16 -c 1 " + (dir / "long.wav") + " synth 1 sine 440", &out), 0);
  int ok = 1;
  EXPECT_TRUE(Decode(qvtest::ReadFile(dir / "ulaw.wav"), &ok).empty());
  EXPECT_EQ(ok, 0);
  for (const char* junk : {"", "RIFF", "RIFF\x10\0\0\0WAVEfmt ", "RIFX\x10\0\0\0WAVE", "\0\0\0\0"}) {
    Decode(std::string(junk, std::strlen(junk)), &ok);
    EXPECT_EQ(ok, 0) << junk;
  }
  std::string whole = qvtest::ReadFile(dir / "long.wav");
  std::vector<int16_t> half = Decode(whole.substr(0, 44 + 44100), &ok);  // half a second of the data
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(half.size(), 22050u * 2);
}

// A 16-bit PCM image of the given interleaved samples.
std::string PcmWave(const std::vector<int16_t>& samples, int channels, uint32_t rate) {
  auto le = [](uint32_t v, int bytes) {
    std::string b;
    for (int i = 0; i < bytes; ++i) b += static_cast<char>(v >> (8 * i) & 0xFF);
    return b;
  };
  const uint32_t data = static_cast<uint32_t>(samples.size() * 2);
  std::string w = "RIFF" + le(36 + data, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(channels, 2) + le(rate, 4) +
                  le(rate * channels * 2, 4) + le(channels * 2, 2) + le(16, 2) + "data" + le(data, 4);
  for (int16_t v : samples) w += le(static_cast<uint16_t>(v), 2);
  return w;
}

// Resampling is linear between neighbouring frames, exactly in integers:
// frame i of the output lies at i * rate / 44,100 of the input, the last
// frame held. Stereo noise at every common rate, and a hand-worked case.
TEST(WaveDecoder, ResamplesLinearlyInExactIntegerSteps) {
  uint32_t seed = 7;
  std::vector<int16_t> noise(2 * 301);
  for (int16_t& v : noise) v = static_cast<int16_t>((seed = seed * 1103515245 + 12345) >> 8);
  noise[0] = 32767, noise[1] = -32768, noise[2] = -32768, noise[3] = 32767;  // the widest steps
  for (uint32_t rate : {1000u, 8000u, 11025u, 22050u, 32000u, 48000u, 96000u, 384000u}) {
    SCOPED_TRACE(rate);
    int ok = 0;
    const std::vector<int16_t> got = Decode(PcmWave(noise, 2, rate), &ok);
    ASSERT_EQ(ok, 1);
    const uint64_t frames = noise.size() / 2;
    ASSERT_EQ(got.size(), 2 * ((frames * 44100 + rate - 1) / rate));
    for (size_t i = 0; i < got.size() / 2; ++i) {
      const uint64_t at = i * uint64_t{rate} / 44100, frac = i * uint64_t{rate} % 44100;
      const uint64_t next = std::min(at + 1, frames - 1);
      for (int k = 0; k < 2; ++k) {
        const int64_t a = noise[2 * at + k], b = noise[2 * next + k];
        ASSERT_EQ(got[2 * i + k], static_cast<int16_t>(a + (b - a) * static_cast<int64_t>(frac) / 44100))
            << "frame " << i << " channel " << k;
      }
    }
  }
  int ok = 0;
  EXPECT_EQ(Decode(PcmWave({0, 1000, -1000, 32767}, 1, 22050), &ok),
            (std::vector<int16_t>{0, 0, 500, 500, 1000, 1000, 0, 0, -1000, -1000, 15883, 15883, 32767, 32767,
                                  32767, 32767}));
}

using qvtest::Bytes;
std::string Smf(int format, int division, const std::vector<std::string>& tracks) {
  return qvtest::MidiFile(format, division, tracks);
}
auto B = [](std::initializer_list<int> bytes) { return Bytes(bytes); };

int Parse(const std::string& file, std::vector<platform::MidiEvent>* events, uint64_t* length) {
  return qv::ParseMidiFile(reinterpret_cast<const uint8_t*>(file.data()), file.size(), events, length);
}

TEST(MidiFile, FormatOneMergesTracksThroughTheTempoMap) {
  // 480 ticks a quarter; the tempo track halves the tempo (1 s a quarter) after one quarter.
  std::string tempo = B({0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,   // 500,000 us
                         0x83, 0x60, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40,  // at 480: 1,000,000 us
                         0x00, 0xFF, 0x2F, 0x00});
  std::string notes = B({0x00, 0xC0, 0x05,                      // program change
                         0x00, 0x90, 60, 100,                   // note on at 0
                         0x83, 0x60, 62, 90,                    // running status, at 480
                         0x83, 0x60, 0x80, 60, 0,               // at 960
                         0x00, 0x90, 62, 0,                     // note on, velocity 0
                         0x81, 0x70, 0xFF, 0x2F, 0x00});        // end at 960 + 240
  std::vector<platform::MidiEvent> ev;
  uint64_t length = 0;
  ASSERT_EQ(Parse(Smf(1, 480, {tempo, notes}), &ev, &length), 1);
  ASSERT_EQ(ev.size(), 5u);
  EXPECT_EQ(ev[0].status, 0xC0);
  EXPECT_EQ(ev[1].timeUs, 0u);
  EXPECT_EQ(ev[2].timeUs, 500000u);
  EXPECT_EQ(ev[2].data1, 62);
  EXPECT_EQ(ev[3].timeUs, 1500000u);
  EXPECT_EQ(ev[4].status, 0x90);
  EXPECT_EQ(ev[4].data2, 0);
  EXPECT_EQ(length, 1500000u + 500000u);
}

TEST(MidiFile, FormatZeroAndDamagedOrForeignFiles) {
  std::string track = B({0x00, 0x90, 64, 80, 0x60, 0x80, 64, 0, 0x00, 0xFF, 0x2F, 0x00});
  std::vector<platform::MidiEvent> ev;
  uint64_t length = 0;
  ASSERT_EQ(Parse(Smf(0, 96, {track}), &ev, &length), 1);
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_EQ(ev[1].timeUs, 500000u);  // 96 ticks at the default 120 beats a minute
  // a track cut in the middle keeps what came before the cut
  std::string cut = Smf(0, 96, {track});
  cut.resize(cut.size() - 5);
  ASSERT_EQ(Parse(cut, &ev, &length), 1);
  EXPECT_EQ(ev.size(), 1u);
  EXPECT_EQ(Parse(Smf(2, 96, {track}), &ev, &length), 0);  // format 2
  EXPECT_EQ(Parse(Smf(0, 0, {track}), &ev, &length), 0);  // no timing
  EXPECT_EQ(Parse("RIFF....RMIDdata", &ev, &length), 0);
  EXPECT_EQ(Parse(std::string("MThd\0\0\0\6\0\0\0\1", 12), &ev, &length), 0);
}

}  // namespace
