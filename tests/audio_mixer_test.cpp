// The mixer driven by engine time under the simulated clock: requests land
// on the sample of their moment, the WAV file holds the whole mix, and a
// repeating MIDI piece starts again without a gap.
#include <gtest/gtest.h>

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
