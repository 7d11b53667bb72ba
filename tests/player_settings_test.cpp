// The player's settings file: every key round-trips, what is not a settings
// file is refused with its reason, a damaged file is kept aside, the file's
// place follows XDG_CONFIG_HOME; and the window sizes and scalings the
// settings choose between.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/player_settings.h"
#include "engine/save/player_settings_file.h"
#include "platform/audio.h"
#include "platform/player_files.h"
#include "platform/scaling.h"
#include "tests/support/support.h"

namespace {

using platform::ScaleFilter;
using platform::WindowScale;
using qv::PlayerSettings;

PlayerSettings Unusual() {
  PlayerSettings s;
  s.musicVolume = 0;
  s.voiceVolume = 37;
  s.movieVolume = 99;
  s.autoSpeed = 100;
  s.windowSize = WindowScale::kFree;
  s.fullScreenScaling = ScaleFilter::kSharp;
  s.place = platform::WindowPlace{true, -120, 34, 1000, 700};
  s.drives = {{'D', "/discs/game, first.iso"}, {'Q', "/media/cd,cdrom,label=QV DISC"}};
  return s;
}

TEST(PlayerSettingsFile, EveryKeyRoundTrips) {
  PlayerSettings defaults;
  PlayerSettings unusual = Unusual();
  PlayerSettings noPlace = unusual;
  noPlace.place = platform::WindowPlace{};
  for (const PlayerSettings& s : {defaults, unusual, noPlace}) {
    PlayerSettings back;
    std::string why;
    std::string text = qv::FormatPlayerSettings(s);
    ASSERT_TRUE(qv::ParsePlayerSettings(text, &back, &why)) << why << "\n" << text;
    EXPECT_TRUE(back == s) << text;
  }
  // every choice of size and scaling keeps its word
  for (WindowScale size : {WindowScale::k1x, WindowScale::k2x, WindowScale::kFit, WindowScale::kWhole, WindowScale::kFree})
    for (ScaleFilter filter : {ScaleFilter::kAuto, ScaleFilter::kInteger, ScaleFilter::kSharp, ScaleFilter::kSmooth}) {
      PlayerSettings s;
      s.windowSize = size;
      s.fullScreenScaling = filter;
      PlayerSettings back;
      std::string why;
      ASSERT_TRUE(qv::ParsePlayerSettings(qv::FormatPlayerSettings(s), &back, &why)) << why;
      EXPECT_EQ(back.windowSize, size);
      EXPECT_EQ(back.fullScreenScaling, filter);
    }
}

TEST(PlayerSettingsFile, MissingKeysKeepTheirDefaultsAndUnknownOnesAreLeftAlone) {
  PlayerSettings s;
  std::string why;
  ASSERT_TRUE(qv::ParsePlayerSettings("[sound]\nvoice = 20\nlater_key = 3\n[something_new]\nx = 1\n", &s, &why)) << why;
  PlayerSettings expected;
  expected.voiceVolume = 20;
  EXPECT_TRUE(s == expected);
  ASSERT_TRUE(qv::ParsePlayerSettings("", &s, &why));
  EXPECT_TRUE(s == PlayerSettings{});
}

TEST(PlayerSettingsFile, WhatIsNotASettingsFileIsRefusedWithItsReason) {
  struct Case {
    const char* text;
    const char* reason;  // a part of the reason given
  };
  const Case kCases[] = {
      {"[sound\nmusic = 3\n", "line 1"},
      {"\x01\x02garbage", "line 1"},
      {"[sound]\nmusic = 101\n", "sound.music"},
      {"[sound]\nvoice = -1\n", "sound.voice"},
      {"[sound]\nmovie = \"loud\"\n", "sound.movie"},
      {"[sound]\nmusic = 50.5\n", "sound.music"},
      {"[auto]\nspeed = 1000\n", "auto.speed"},
      {"sound = 3\n", "[sound]"},
      {"[window]\nsize = \"3\"\n", "window.size"},
      {"[window]\nsize = 2\n", "window.size"},
      {"[window]\nfullscreen_scaling = \"blurry\"\n", "window.fullscreen_scaling"},
      {"[window]\nx = 10\ny = 10\n", "go together"},
      {"[window]\nx = 10\ny = 10\nwidth = 0\nheight = 600\n", "window.width"},
      {"[window]\nx = 1000000\ny = 10\nwidth = 800\nheight = 600\n", "window.x"},
      {"drives = \"D=/cd\"\n", "[drives]"},
      {"[drives]\nDD = \"/cd\"\n", "drives.DD"},
      {"[drives]\n1 = \"/cd\"\n", "drives.1"},
      {"[drives]\nD = 4\n", "drives.D"},
      {"[drives]\nD = \"\"\n", "drives.D"},
      {"[drives]\nd = \"/a\"\nD = \"/b\"\n", "given twice"},
  };
  for (const Case& c : kCases) {
    PlayerSettings s = Unusual();
    std::string why;
    EXPECT_FALSE(qv::ParsePlayerSettings(c.text, &s, &why)) << c.text;
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.text << " -> " << why;
    EXPECT_TRUE(s == Unusual()) << "a refused file changed the settings: " << c.text;
  }
}

TEST(PlayerSettingsFile, MissingIsTheDefaultsAndDamagedIsKeptAside) {
  qvtest::TempDir dir;
  std::string path = dir / "game.toml";
  PlayerSettings s = Unusual();
  std::string why, aside;
  EXPECT_EQ(qv::ReadPlayerSettingsFile(path, &s, &why, &aside), qv::SettingsRead::kMissing);
  EXPECT_TRUE(s == PlayerSettings{});

  const std::string damaged = "[sound]\nmusic = \"\xff\xfe\"\x00 cut short";
  qvtest::WriteFile(path, damaged);
  s = Unusual();
  EXPECT_EQ(qv::ReadPlayerSettingsFile(path, &s, &why, &aside), qv::SettingsRead::kDamaged);
  EXPECT_TRUE(s == PlayerSettings{});
  EXPECT_FALSE(why.empty());
  EXPECT_EQ(aside, path + ".damaged");
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(qvtest::ReadFile(aside), damaged);
}

TEST(PlayerSettingsFile, TheWriteMakesItsFolderAndLeavesNoTemporaryFile) {
  qvtest::TempDir dir;
  std::string path = dir / "config/qv/game.toml";
  std::string why, aside;
  ASSERT_TRUE(qv::WritePlayerSettingsFile(path, Unusual(), &why)) << why;
  PlayerSettings back;
  EXPECT_EQ(qv::ReadPlayerSettingsFile(path, &back, &why, &aside), qv::SettingsRead::kRead) << why;
  EXPECT_TRUE(back == Unusual());
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
  // a folder that cannot be written: the old file stays as it was
  std::filesystem::permissions(dir / "config/qv", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  if (::access((dir / "config/qv").c_str(), W_OK) != 0) {  // not when the tests run as root
    EXPECT_FALSE(qv::WritePlayerSettingsFile(path, PlayerSettings{}, &why));
    EXPECT_NE(why.find("game.toml"), std::string::npos) << why;
    EXPECT_EQ(qv::ReadPlayerSettingsFile(path, &back, &why, &aside), qv::SettingsRead::kRead);
    EXPECT_TRUE(back == Unusual());
  }
  std::filesystem::permissions(dir / "config/qv", std::filesystem::perms::owner_all);
}

// The environment is the process's: these cases set it and put it back.
struct ScopedEnv {
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* was = std::getenv(name)) was_ = was, had_ = true;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~ScopedEnv() {
    if (had_) setenv(name_, was_.c_str(), 1);
    else unsetenv(name_);
  }
  const char* name_;
  std::string was_;
  bool had_ = false;
};

TEST(PlayerSettingsFile, ThePlaceFollowsXdgConfigHomeAndHeadlessNeedsIt) {
  {
    ScopedEnv config("XDG_CONFIG_HOME", "/somewhere/config");
    EXPECT_EQ(qv::PlayerSettingsPath("Game/Two: \x81\x40", false), "/somewhere/config/qv/Game_Two: \xe3\x80\x80.toml");
    EXPECT_EQ(qv::PlayerSettingsPath("", true), "/somewhere/config/qv/qv.toml");
  }
  ScopedEnv home("HOME", "/home/player");
  {
    ScopedEnv unset("XDG_CONFIG_HOME", nullptr);
    EXPECT_EQ(qv::PlayerSettingsPath("G", false), "/home/player/.config/qv/G.toml");
    EXPECT_EQ(qv::PlayerSettingsPath("G", true), "");  // the runner never touches the player's own
  }
  ScopedEnv relative("XDG_CONFIG_HOME", "config");  // not absolute: to be ignored
  EXPECT_EQ(qv::PlayerSettingsPath("G", false), "/home/player/.config/qv/G.toml");
  EXPECT_EQ(qv::PlayerSettingsPath("G", true), "");
}

TEST(PlayerSettingsFile, SafeFileStems) {
  const std::pair<const char*, const char*> kCases[] = {
      {"", "qv"}, {".", "qv"}, {"..", "qv"}, {"a/b\\c", "a_b_c"}, {"tab\there\x7f", "tab_here_"}, {"...", "..."}};
  for (const auto& [title, stem] : kCases) EXPECT_EQ(platform::SafeFileStem(title), stem) << title;
}

TEST(PlayerSettings, VolumesBecomeGainsOnASquareLaw) {
  EXPECT_FLOAT_EQ(qv::VolumeGain(100), 1.0f);
  EXPECT_FLOAT_EQ(qv::VolumeGain(50), 0.25f);
  EXPECT_FLOAT_EQ(qv::VolumeGain(0), 0.0f);
  EXPECT_FLOAT_EQ(qv::VolumeGain(250), 1.0f);
  EXPECT_FLOAT_EQ(qv::VolumeGain(-3), 0.0f);
}

TEST(Scaling, WindowSizesForEachChoice) {
  struct Case {
    WindowScale scale;
    int usableW, usableH, w, h;
  };
  const Case kCases[] = {
      {WindowScale::k1x, 1920, 1032, 800, 600},   {WindowScale::k2x, 1920, 1032, 1600, 1200},
      {WindowScale::kWhole, 1920, 1032, 800, 600}, {WindowScale::kWhole, 2560, 1392, 1600, 1200},
      {WindowScale::kWhole, 3840, 2112, 2400, 1800}, {WindowScale::kWhole, 640, 480, 800, 600},
      {WindowScale::kFit, 1920, 1032, 1376, 1032}, {WindowScale::kFree, 1920, 1032, 1376, 1032},
  };
  for (const Case& c : kCases) {
    int w, h;
    platform::WindowSizeFor(c.scale, c.usableW, c.usableH, &w, &h);
    EXPECT_EQ(w, c.w) << platform::WindowScaleName(c.scale) << " on " << c.usableW << "x" << c.usableH;
    EXPECT_EQ(h, c.h) << platform::WindowScaleName(c.scale) << " on " << c.usableW << "x" << c.usableH;
  }
}

TEST(Scaling, FullScreenFilters) {
  struct Case {
    ScaleFilter filter;
    int outW, outH;
    platform::PictureRect want;
  };
  const Case kCases[] = {
      {ScaleFilter::kInteger, 1920, 1080, {560, 240, 800, 600, false, 1}},
      {ScaleFilter::kSmooth, 1920, 1080, {240, 0, 1440, 1080, true, 1}},
      {ScaleFilter::kSharp, 1920, 1080, {240, 0, 1440, 1080, true, 2}},    // 2x by whole pixels, then filtered down
      {ScaleFilter::kSharp, 3840, 2160, {480, 0, 2880, 2160, true, 4}},
      {ScaleFilter::kSharp, 1600, 1200, {0, 0, 1600, 1200, false, 1}},    // a whole factor needs no filter
      {ScaleFilter::kSharp, 640, 480, {0, 0, 640, 480, true, 1}},          // smaller than the picture: shrunk
      {ScaleFilter::kAuto, 1920, 1080, {240, 0, 1440, 1080, true, 1}},
      {ScaleFilter::kAuto, 2560, 1440, {480, 120, 1600, 1200, false, 1}},
  };
  for (const Case& c : kCases) {
    platform::PictureRect r = platform::FitPicture(c.outW, c.outH, c.filter);
    std::string what = std::string(platform::ScaleFilterName(c.filter)) + " " + std::to_string(c.outW) + "x" +
                       std::to_string(c.outH);
    EXPECT_EQ(r.x, c.want.x) << what;
    EXPECT_EQ(r.y, c.want.y) << what;
    EXPECT_EQ(r.w, c.want.w) << what;
    EXPECT_EQ(r.h, c.want.h) << what;
    EXPECT_EQ(r.smooth, c.want.smooth) << what;
    EXPECT_EQ(r.prescale, c.want.prescale) << what;
  }
}

TEST(Scaling, TheWordsParseBack) {
  for (const char* word : {"1", "2", "fit", "integer", "free"}) {
    WindowScale s;
    ASSERT_TRUE(platform::ParseWindowScale(word, &s)) << word;
    EXPECT_STREQ(platform::WindowScaleName(s), word);
  }
  for (const char* word : {"auto", "integer", "sharp", "smooth"}) {
    ScaleFilter f;
    ASSERT_TRUE(platform::ParseScaleFilter(word, &f)) << word;
    EXPECT_STREQ(platform::ScaleFilterName(f), word);
  }
  WindowScale s;
  ScaleFilter f;
  EXPECT_FALSE(platform::ParseWindowScale("3", &s));
  EXPECT_FALSE(platform::ParseScaleFilter("Sharp", &f));
}

}  // namespace
