// The mixer driven by engine time under the simulated clock: requests land
// on the sample of their moment, the WAV file holds the whole mix, and a
// repeating MIDI piece starts again without a gap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/audio.h"
#include "platform/clock.h"

namespace {

class MixerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ResetAudioForTests();
    platform::ResetClockForTests();
    platform::UseSimulatedClock(0xFFFFFF00u);  // crosses the 32-bit wrap on the way
    platform::RegisterMainThread();
    path_ = (std::filesystem::temp_directory_path() / ("qv_mixer_" + std::to_string(::getpid()) + ".wav")).string();
    std::string error;
    ASSERT_TRUE(platform::StartEngineTimeAudio(path_, &error)) << error;
  }
  void TearDown() override {
    platform::UnregisterThisThread();
    platform::ResetClockForTests();
    platform::ResetAudioForTests();
    std::remove(path_.c_str());
  }
  // The written mix: interleaved samples after the 44-byte header.
  std::vector<int16_t> Finish() {
    platform::StopAudio();
    std::ifstream in(path_, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_GE(bytes.size(), 44u);
    uint32_t dataBytes;
    std::memcpy(&dataBytes, bytes.data() + 40, 4);
    EXPECT_EQ(dataBytes, bytes.size() - 44);
    std::vector<int16_t> pcm((bytes.size() - 44) / 2);
    std::memcpy(pcm.data(), bytes.data() + 44, pcm.size() * 2);
    return pcm;
  }
  std::string path_;
};

std::vector<int16_t> Constant(size_t frames, int16_t value) { return std::vector<int16_t>(frames * 2, value); }

// Samples that differ at every place, so a frame taken from the wrong place shows.
std::vector<int16_t> Ramp(size_t samples, int step) {
  std::vector<int16_t> pcm(samples);
  for (size_t i = 0; i < samples; ++i) pcm[i] = static_cast<int16_t>(static_cast<int>(i) * step % 20000 - 10000);
  return pcm;
}

// A source as the mix reads it, a frame at a time: from the start again at
// the end while it repeats, silent once over.
struct PlainSource {
  const std::vector<int16_t>& pcm;
  bool repeat;
  float gain;
  size_t pos = 0;
  bool over = false;
  float Next(int channel) {
    if (over) return 0;
    if (channel == 0 && pos + 1 >= pcm.size()) {
      if (!repeat || pcm.size() < 2) {
        over = true;
        return 0;
      }
      pos = 0;
    }
    float v = pcm[pos + channel] * (gain / 32768.0f);
    if (channel == 1) pos += 2;
    return v;
  }
};

// A clip, the music and a movie's sound, each ending or starting again
// inside a block and across blocks, mixed as the plain per-frame sum.
TEST(MixerSources, TheMixIsThePlainSumOfEverySourceFrameByFrame) {
  struct Case {
    const char* name;
    size_t clipSamples, musicSamples, movieSamples;
    bool clipLoops, musicRepeats;
    int frames;
  };
  const Case cases[] = {
      {"a looping clip with an odd sample, short repeating music", 301, 14, 1400, true, true, 1300},
      {"everything ends inside the first block", 99, 200, 2, false, false, 700},
      {"sources longer than the mix", 5000, 6000, 7000, true, false, 1025},
      {"nothing to play", 1, 0, 0, true, true, 600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::ResetAudioForTests();
    platform::UseDeviceAudio();
    const float gains[3] = {0.5f, 0.75f, 0.25f};
    platform::SetAudioGain(platform::kAudioSound, gains[0]);
    platform::SetAudioGain(platform::kAudioMusic, gains[1]);
    platform::SetAudioGain(platform::kAudioMovie, gains[2]);
    const std::vector<int16_t> clip = Ramp(c.clipSamples, 37), music = Ramp(c.musicSamples, 101),
                               movie = Ramp(c.movieSamples, 7);
    platform::PlayClip(clip.data(), clip.size() / 2, c.clipLoops);
    platform::MusicPlay(music, c.musicRepeats);
    platform::MovieAudioOpen();
    platform::MovieAudioWrite(movie.data(), movie.size() / 2);
    std::vector<int16_t> mixed(static_cast<size_t>(c.frames) * 2);
    platform::MixAudio(mixed.data(), c.frames);

    const std::vector<int16_t> clipWhole(clip.begin(), clip.begin() + static_cast<long>(clip.size() / 2 * 2));
    PlainSource sources[3] = {{clipWhole, c.clipLoops, gains[0]}, {music, c.musicRepeats, gains[1]},
                              {movie, false, gains[2]}};
    for (int i = 0; i < c.frames * 2; ++i) {
      float v = 0;
      for (PlainSource& s : sources) v += s.Next(i % 2);
      const int16_t want = static_cast<int16_t>(std::clamp(std::round(v * 32767.0f), -32768.0f, 32767.0f));
      ASSERT_EQ(mixed[i], want) << "sample " << i;
    }
    EXPECT_EQ(platform::MovieAudioPlayedFrames(), std::min<uint64_t>(movie.size() / 2, c.frames));
  }
  platform::ResetAudioForTests();
}

TEST_F(MixerTest, AClipStartsOnTheSampleOfItsRequestAndEnds) {
  platform::Sleep(100);
  auto pcm = Constant(441, 1000);  // 10 ms
  platform::PlayClip(pcm.data(), 441, false);
  EXPECT_TRUE(platform::ClipPlaying());
  platform::Sleep(20);
  EXPECT_FALSE(platform::ClipPlaying());
  platform::Sleep(30);
  std::vector<int16_t> mix = Finish();
  ASSERT_EQ(mix.size(), 150u * 441 / 10 * 2);
  EXPECT_EQ(mix[4410 * 2 - 1], 0);
  EXPECT_NEAR(mix[4410 * 2], 1000, 1);
  EXPECT_NEAR(mix[(4410 + 440) * 2 + 1], 1000, 1);
  EXPECT_EQ(mix[(4410 + 441) * 2], 0);
}

TEST_F(MixerTest, ALoopingClipGoesOnUntilStoppedAndGainScalesIt) {
  auto pcm = Constant(100, 2000);
  platform::SetAudioGain(platform::kAudioSound, 0.5f);
  platform::PlayClip(pcm.data(), 100, true);
  platform::Sleep(1000);
  EXPECT_TRUE(platform::ClipPlaying());
  platform::StopClip();
  platform::Sleep(10);
  std::vector<int16_t> mix = Finish();
  ASSERT_EQ(mix.size(), 1010u * 441 / 10 * 2);
  EXPECT_NEAR(mix[44100 * 2 - 2], 1000, 1);
  EXPECT_EQ(mix[44100 * 2], 0);
}

TEST_F(MixerTest, MusicAndMovieStreamsMixTogetherAndTheMovieClockCounts) {
  platform::MusicPlay(Constant(4410, 300), true);
  platform::MovieAudioOpen();
  auto movie = Constant(2205, 200);
  platform::MovieAudioWrite(movie.data(), 2205);  // 50 ms
  platform::Sleep(100);
  EXPECT_EQ(platform::MovieAudioPlayedFrames(), 2205u);
  EXPECT_EQ(platform::MovieAudioQueuedFrames(), 0u);
  EXPECT_TRUE(platform::MusicPlaying());
  platform::MovieAudioClose();
  platform::MusicStop();
  std::vector<int16_t> mix = Finish();
  EXPECT_NEAR(mix[0], 500, 1);
  EXPECT_NEAR(mix[3000 * 2], 300, 1);
}

}  // namespace

// The mix composed on the render thread is the mix composed on the thread of
// each request, sample for sample: a MIDI piece started, stopped and started
// again over a clip, music and a movie's sound, with a quiet stretch long
// enough for the idle synthesizer to be left alone.
// The main loop leaves its media polls out for as long as MsUntilMusicChanges
// says: up to then the music plays on in the same second and the piece
// leaves no notice; the change comes just after; and the look renders
// nothing, so where the mix's blocks end stays the requests' own.
TEST_F(MixerTest, WhatTheMediaPollReadsStaysAsItIsUntilTheMusicChanges) {
  struct Case {
    const char* name;
    uint32_t musicMs;  // 0: none
    bool repeat;
    uint32_t pieceMs;  // 0: no MIDI piece
    uint32_t probeAt;
    uint32_t changeAt;  // 0: never
  };
  const Case cases[] = {
      {"the music's next second", 2500, false, 0, 300, 1000},
      {"the music's end", 2500, false, 0, 2300, 2500},
      {"a repeating music starting again", 1500, true, 0, 1200, 1500},
      {"the piece's end", 0, false, 800, 100, 800},
      {"the piece before the music's second", 3000, false, 1700, 1200, 1700},
      {"nothing plays", 0, false, 0, 100, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    if (c.musicMs) platform::MusicPlay(Constant(c.musicMs * 441 / 10, 100), c.repeat);
    if (c.pieceMs) platform::MidiStart({{0, 0x90, 60, 100}}, uint64_t{c.pieceMs} * 1000, false);
    platform::Sleep(c.probeAt);
    const uint64_t mixed = platform::AudioFramesMixed();
    const uint32_t until = platform::MsUntilMusicChanges();
    EXPECT_EQ(platform::AudioFramesMixed(), mixed) << "the look rendered the mix";
    if (!c.changeAt) {
      EXPECT_EQ(until, platform::kNoDeadline);
      continue;
    }
    ASSERT_NE(until, platform::kNoDeadline);
    EXPECT_LE(c.probeAt + until, c.changeAt);
    EXPECT_GE(c.probeAt + until + 3, c.changeAt) << "far too early";
    const bool playing = platform::MusicPlaying();
    const uint32_t second = platform::MusicPositionMs() / 1000;
    for (uint32_t t = 0; t < until; ++t) {
      ASSERT_EQ(platform::MusicPlaying(), playing) << "at " << c.probeAt + t;
      ASSERT_EQ(platform::MusicPositionMs() / 1000, second) << "at " << c.probeAt + t;
      ASSERT_EQ(platform::TakeMidiEndNotices(), 0u) << "at " << c.probeAt + t;
      platform::Sleep(1);
    }
  }
  platform::MidiStart({{0, 0x90, 60, 100}}, 100000, false);
  platform::Sleep(150);
  platform::AdvanceAudioToNow();
  EXPECT_EQ(platform::MsUntilMusicChanges(), 0u) << "a notice not taken yet";
}

TEST_F(MixerTest, TheRenderThreadWritesTheSameMixAsTheRequestsThread) {
  std::string error;
  platform::StopAudio();
  if (!platform::LoadSoundFont("", &error)) GTEST_SKIP() << error;
  const std::vector<platform::MidiEvent> piece = {
      {0, 0xC0, 19, 0}, {0, 0x90, 60, 110}, {250000, 0x90, 64, 100}, {500000, 0x80, 60, 0}, {700000, 0xB0, 7, 80},
      {900000, 0x80, 64, 0}};
  auto render = [&](bool renderThread) {
    platform::ResetAudioForTests();
    EXPECT_TRUE(platform::LoadSoundFont("", &error)) << error;  // a fresh synthesizer: it keeps its state
    platform::SetAudioRenderThread(renderThread);
    EXPECT_TRUE(platform::StartEngineTimeAudio(path_, &error)) << error;
    auto clip = Constant(3000, 1200);
    platform::PlayClip(clip.data(), 3000, true);
    platform::MidiStart(piece, 1000000, true);
    platform::Sleep(1733);
    platform::MusicPlay(Constant(4410, -700), false);
    platform::SetAudioGain(platform::kAudioMidi, 0.6f);
    platform::Sleep(211);
    platform::MidiStop();
    platform::StopClip();
    platform::Sleep(2600);  // the release tail, then silence the synthesizer is spared
    platform::MovieAudioOpen();
    auto movie = Constant(8000, 400);
    platform::MovieAudioWrite(movie.data(), 8000);
    platform::MidiStart(piece, 1000000, false);
    platform::Sleep(1300);
    platform::MovieAudioClose();
    std::vector<int16_t> mix = Finish();
    platform::SetAudioRenderThread(true);
    return mix;
  };
  const std::vector<int16_t> inline_ = render(false), threaded = render(true);
  ASSERT_EQ(inline_.size(), threaded.size());
  ASSERT_GT(inline_.size(), 5800u * 441 / 10 * 2);
  size_t firstDifference = 0;
  while (firstDifference < inline_.size() && inline_[firstDifference] == threaded[firstDifference]) ++firstDifference;
  EXPECT_EQ(firstDifference, inline_.size()) << "the mixes part at sample " << firstDifference;
  // the synthesizer sounds: the piece's second start, alone over the movie's level
  const size_t secondStart = (1733 + 211 + 2600 + 100) * 441 / 10 * 2;
  int loudest = 0;
  for (size_t i = secondStart; i < secondStart + 44100; ++i) loudest = std::max(loudest, std::abs(inline_[i] - 400));
  EXPECT_GT(loudest, 1000);
}

// The soundfont loads beside the engine: what is plainly no soundfont is
// refused at once, as before; one that breaks midway leaves MIDI silent.
TEST_F(MixerTest, SoundFontsThatCannotLoad) {
  const std::string real = "/usr/share/sounds/sf2/default-GM.sf2";
  if (!std::filesystem::exists(real)) GTEST_SKIP() << "no General MIDI soundfont";
  std::ifstream in(real, std::ios::binary);
  std::string head(4096, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  struct Case {
    const char* what;
    std::string bytes;  // the file's content; "-" for no file
    bool accepted;
  } cases[] = {
      {"no file", "-", false},
      {"an empty file", "", false},
      {"a WAV file", std::string("RIFF\x24\0\0\0WAVEfmt ", 16), false},
      {"the first 4 KB of a soundfont", head, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::ResetAudioForTests();
    std::string path = path_ + ".sf2";
    std::remove(path.c_str());
    if (c.bytes != "-") std::ofstream(path, std::ios::binary) << c.bytes;
    std::string error;
    EXPECT_EQ(platform::LoadSoundFont(path, &error), c.accepted);
    if (!c.accepted) {
      EXPECT_NE(error.find(path), std::string::npos) << error;
      continue;
    }
    ASSERT_TRUE(platform::StartEngineTimeAudio(path_, &error)) << error;
    platform::MidiStart({{0, 0x90, 60, 110}}, 500000, false);
    platform::Sleep(600);
    std::vector<int16_t> mix = Finish();
    ASSERT_GT(mix.size(), 500u * 441 / 10 * 2);
    EXPECT_EQ(*std::max_element(mix.begin(), mix.end()), 0);
    EXPECT_EQ(*std::min_element(mix.begin(), mix.end()), 0);
    EXPECT_FALSE(platform::MidiPlaying());
    std::remove(path.c_str());
  }
}
