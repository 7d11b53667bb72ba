// The sound channel in-process: the voice setting ignores stops too, an
// empty WAVE folder switches the channel off without a word, and nothing
// reaches the channel once it is closed.
#include <gtest/gtest.h>

#include "engine/core/product.h"
#include "engine/media/channel.h"
#include "engine/media/sound.h"
#include "engine/save/persistent.h"
#include "engine/save/records.h"
#include "platform/audio.h"
#include "platform/fs.h"
#include "tests/support/game.h"

namespace {

class SoundChannelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ResetAudioForTests();
    platform::SetWorkingFolder(dir.path);
    std::memcpy(qv::g_profile.scrambleKey, qvtest::kTestScrambleKey, 47);
    std::string out;
    ASSERT_EQ(qvtest::RunCommand("sox -n -r 22050 -b 16 -c 1 " + (dir / "a.wav") + " synth 0.2 sine 440", &out), 0);
    qvtest::MakeFolders(dir / "Wave");
    qvtest::WriteFile(dir / "Wave/loop.wav", qvtest::ReadFile(dir / "a.wav"));
    qvtest::WritePackFiles(dir / "Wave/WavePack", {});
    qv::g_persist.voiceOn = 1;
    qv::g_soundSwitch = 1;
  }
  void TearDown() override {
    qv::CloseSoundChannel();
    platform::ResetAudioForTests();
  }
  qvtest::TempDir dir;
  qvtest::BoxCapture boxes;
};

TEST_F(SoundChannelTest, WithVoiceOffEveryRequestIsIgnoredStopsIncluded) {
  ASSERT_EQ(qv::OpenSoundChannel("Wave\\", "WavePack"), 1);
  qv::PlaySoundClip("loop", 2);
  ASSERT_TRUE(platform::ClipPlaying());
  qv::g_persist.voiceOn = 0;
  qv::PlaySoundClip("0", 3);
  qv::PlaySoundClip("missing", 1);
  EXPECT_TRUE(platform::ClipPlaying()) << "the loop started before goes on";
  qv::g_persist.voiceOn = 1;
  qv::PlaySoundClip("0", 3);
  EXPECT_FALSE(platform::ClipPlaying());
  EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(SoundChannelTest, AnEmptyFolderSwitchesTheChannelOffWithoutAWord) {
  ASSERT_EQ(qv::OpenSoundChannel("", "WavePack"), 1);
  EXPECT_EQ(qv::g_soundSwitch, 0);
  qv::PlaySoundClip("loop", 1);
  qv::PlaySoundClip("missing", 1);
  EXPECT_FALSE(platform::ClipPlaying());
  EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(SoundChannelTest, AMissingPackStopsStartUpAndAClosedChannelTakesNoRequest) {
  EXPECT_EQ(qv::OpenSoundChannel("Elsewhere\\", "WavePack"), 0);
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], "Ｗａｖｅパックファイルが読み込めませんでした");
  qv::CloseSoundChannel();
  ASSERT_EQ(qv::OpenSoundChannel("Wave\\", "WavePack"), 1);
  qv::PlaySoundClip("loop", 2);
  ASSERT_TRUE(platform::ClipPlaying());
  qv::CloseSoundChannel();
  EXPECT_FALSE(platform::ClipPlaying()) << "the sound stops before the buffer goes";
  qv::PlaySoundClip("loop", 1);
  qv::PlaySoundClip("missing", 1);
  EXPECT_FALSE(platform::ClipPlaying());
  EXPECT_EQ(boxes.texts.size(), 1u) << "a closed channel shows nothing";
}

}  // namespace
