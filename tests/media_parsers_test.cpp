// The WAVE decoder on files made by sox (every kind a game may hold,
// compared with sox's own decoding) and the MIDI file parser on small files
// built byte by byte.
#include <gtest/gtest.h>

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
