// The player's settings file in whole runs of the demo game: a damaged file
// is kept aside and the defaults used with a notice; a run that changes
// nothing writes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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
    return qvtest::RunQv({"--game", demo_->path + "/game", "--shots", shots.path}, input, true, config.path);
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

}  // namespace
