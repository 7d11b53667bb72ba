// The player's settings in whole runs of the demo game: a damaged file is
// kept aside and the defaults used with a notice; a run that changes nothing
// writes nothing; the config window's third page shows the file, OK applies
// it to the mix and writes it, Cancel leaves everything as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/save/player_settings_file.h"
#include "tests/support/support.h"

namespace {

using qvtest::RunResult;

class SettingsRun : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    demo_ = new qvtest::TempDir();
    std::string out;
    int status = qvtest::RunCommand(std::string(QV_SOURCE_DIR) + "/tools/build-demo.sh " + QV_BIN_DIR + " " +
                                        demo_->path + "/game",
                                    &out);
    ASSERT_EQ(status, 0) << out;
  }
  static void TearDownTestSuite() {
    delete demo_;
    demo_ = nullptr;
  }
  RunResult Play(const std::string& input) {
    std::filesystem::remove(demo_->path + "/game/QVSave.dat");
    return qvtest::RunQv({"--game", demo_->path + "/game", "--shots", shots.path, "--audio-out", shots / "mix.wav"},
                         input, true, config.path);
  }
  // The RMS level of the mix's left channel over [fromMs, toMs), a fraction of full scale.
  double Level(uint32_t fromMs, uint32_t toMs) const {
    std::string bytes = qvtest::ReadFile(shots / "mix.wav");
    size_t frames = bytes.size() > 44 ? (bytes.size() - 44) / 4 : 0;
    size_t a = fromMs * 441 / 10, b = std::min<size_t>(toMs * 441 / 10, frames);
    double sum = 0;
    for (size_t i = a; i < b; ++i) {
      int16_t left;
      std::memcpy(&left, bytes.data() + 44 + i * 4, 2);
      sum += static_cast<double>(left) * left;
    }
    return b > a ? std::sqrt(sum / static_cast<double>(b - a)) / 32768.0 : 0;
  }
  std::string SettingsPath() const { return config / "qv/qv デモゲーム.toml"; }

  static qvtest::TempDir* demo_;
  qvtest::TempDir shots, config;
};

qvtest::TempDir* SettingsRun::demo_ = nullptr;

TEST_F(SettingsRun, ADamagedFileIsKeptAsideAndTheDefaultsUsedWithANotice) {
  const std::string damaged = "[sound]\nmusic = 40\nvoice = \"half\"\n";
  qvtest::MakeFolders(config / "qv");
  qvtest::WriteFile(SettingsPath(), damaged);
  RunResult r = Play("idle 5000\n");
  ASSERT_EQ(r.exitCode, 1) << r.stderrText;
  std::vector<std::string> notices = qvtest::EventTexts(r, "notice");
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].find("damaged"), std::string::npos) << notices[0];
  EXPECT_NE(r.stderrText.find("sound.voice"), std::string::npos) << r.stderrText;
  EXPECT_NE(r.stderrText.find(SettingsPath() + ".damaged"), std::string::npos) << r.stderrText;
  EXPECT_EQ(qvtest::ReadFile(SettingsPath() + ".damaged"), damaged);
  // the defaults were in force and nothing changed them: no new file
  EXPECT_FALSE(std::filesystem::exists(SettingsPath()));
}

TEST_F(SettingsRun, AGoodFileGivesNoNoticeAndARunThatChangesNothingLeavesItAlone) {
  const std::string own = "# mine\n[sound]\nmusic = 40\n";
  qvtest::MakeFolders(config / "qv");
  qvtest::WriteFile(SettingsPath(), own);
  RunResult r = Play("idle 5000\n");
  ASSERT_EQ(r.exitCode, 1) << r.stderrText;
  EXPECT_TRUE(qvtest::EventTexts(r, "notice").empty());
  EXPECT_EQ(qvtest::ReadFile(SettingsPath()), own);
  EXPECT_FALSE(std::filesystem::exists(SettingsPath() + ".damaged"));
}

// The config window at the story's first message (the title's music
// playing on), on its third page: the opening's four messages, the title's
// "はじめから", E.
const char* const kOpenPlayerPage =
    "idle 5000\nclick 400 560\nidle 5000\nclick 400 560\nidle 5000\nclick 400 560\nidle 5000\nclick 400 560\n"
    "idle 5000\nclick 400 350\nidle 5000\nkey E\nidle 5000\ntab 2\nidle 5000\n";

// The trace's last look at the player's page: control id -> its state.
std::map<int, qvtest::json> PlayerPage(const RunResult& r, bool first = false) {
  std::map<int, qvtest::json> controls;
  for (const qvtest::json& e : r.trace)
    if (e.value("ev", "") == "dialog" && e.value("id", 0) == 130 && e.contains("controls")) {
      controls.clear();
      for (const qvtest::json& c : e["controls"]) controls[c.value("id", -1)] = c;
      if (first) break;
    }
  return controls;
}

TEST_F(SettingsRun, TheThirdPageShowsTheFileAndOkAppliesAndSavesIt) {
  qvtest::MakeFolders(config / "qv");
  qvtest::WriteFile(SettingsPath(), "[sound]\nmovie = 30\n[auto]\nspeed = 80\n[window]\nsize = \"integer\"\n");
  RunResult loud = Play(std::string(kOpenPlayerPage) + "shot page\npress 2\nidle 5000\nwait 2000\n");
  ASSERT_EQ(loud.exitCode, 1) << loud.stderrText;
  std::map<int, qvtest::json> page = PlayerPage(loud);
  ASSERT_FALSE(page.empty()) << "the third page was never shown";
  EXPECT_EQ(page[1201]["kind"], "trackbar");
  EXPECT_EQ(page[1201]["pos"], 100);
  EXPECT_EQ(page[1203]["pos"], 30);
  EXPECT_EQ(page[1204]["pos"], 80);
  EXPECT_EQ(page[1213]["checked"], true);   // the largest whole factor
  EXPECT_EQ(page[1221]["checked"], true);   // full screen: auto, the default
  uint32_t end = static_cast<uint32_t>(qvtest::TraceEvents(loud, "end").back().value("t", 0));
  double before = Level(end - 1500, end - 100);
  ASSERT_GT(before, 0.01) << "the story's music should sound after Cancel";

  RunResult quiet = Play(std::string(kOpenPlayerPage) +
                         "slide 1201 0\nkey TAB\nkey HOME\nslide 1204 10\nselect 1211 1\nselect 1221 2\n"
                         "shot moved\npress 1\nidle 5000\nwait 2000\n");
  ASSERT_EQ(quiet.exitCode, 1) << quiet.stderrText;
  page = PlayerPage(quiet);
  EXPECT_EQ(page[1201]["pos"], 0);
  EXPECT_EQ(page[1202]["pos"], 0) << "Tab from the music slider, then Home";
  end = static_cast<uint32_t>(qvtest::TraceEvents(quiet, "end").back().value("t", 0));
  EXPECT_LT(Level(end - 1500, end - 100), 0.0005) << "music and voices at 0 leave the mix silent";

  qv::PlayerSettings saved;
  std::string why;
  ASSERT_TRUE(qv::ParsePlayerSettings(qvtest::ReadFile(SettingsPath()), &saved, &why)) << why;
  EXPECT_EQ(saved.musicVolume, 0);
  EXPECT_EQ(saved.voiceVolume, 0);
  EXPECT_EQ(saved.movieVolume, 30);
  EXPECT_EQ(saved.autoSpeed, 10);
  EXPECT_EQ(saved.windowSize, platform::WindowScale::k2x);
  EXPECT_EQ(saved.fullScreenScaling, platform::ScaleFilter::kSharp);

  // the next run opens the page as OK left it
  RunResult again = Play(std::string(kOpenPlayerPage) + "press 2\n");
  page = PlayerPage(again, true);
  EXPECT_EQ(page[1201]["pos"], 0);
  EXPECT_EQ(page[1204]["pos"], 10);
  EXPECT_EQ(page[1212]["checked"], true);
  EXPECT_EQ(page[1223]["checked"], true);
}

TEST_F(SettingsRun, CancelAndEscapeLeaveEverythingAsItWas) {
  for (const char* close : {"press 2\n", "key ESCAPE\n"}) {
    RunResult r = Play(std::string(kOpenPlayerPage) + "slide 1201 0\nslide 1202 0\nselect 1211 3\n" + close +
                       "idle 5000\nkey E\nidle 5000\ntab 2\nidle 5000\npress 2\nidle 5000\nwait 2000\n");
    ASSERT_EQ(r.exitCode, 1) << r.stderrText;
    EXPECT_FALSE(std::filesystem::exists(SettingsPath())) << close;
    std::map<int, qvtest::json> page = PlayerPage(r);
    EXPECT_EQ(page[1201]["pos"], 100) << close << ": the second opening shows what was in force";
    EXPECT_EQ(page[1211]["checked"], true) << close;
    uint32_t end = static_cast<uint32_t>(qvtest::TraceEvents(r, "end").back().value("t", 0));
    EXPECT_GT(Level(end - 1500, end - 100), 0.01) << close << ": the music still sounds";
  }
}

}  // namespace
