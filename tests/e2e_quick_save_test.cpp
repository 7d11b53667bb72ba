// Quick save (F5) and quick load (F9) through `qv --headless`: the quick slot
// lives in its own file and brings back the registers, the scene and the
// message; F9 asks first; without a quick file, or outside normal play, the
// keys do nothing; the save file is never touched.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/save/quick_save.h"
#include "engine/save/save_codec.h"
#include "tests/save_fixture.h"
#include "tests/support/game.h"
#include "tests/support/support.h"

namespace {

using qvtest::json;
using qvtest::RunResult;

constexpr uint16_t kGreen = 0x03E0, kBlue = 0x001F;

// Message 1 over bg1 with I7 = 4321 and C2 set; then I7 = 1 over bg2, message 2.
const char* const kScript =
    "17(1)\n"
    "53(@I7,4321)\n"
    "51(@C2,かばん)\n"
    "0(bg1,5)\n13(5)\n"
    "10(1)\n4(0,0,0)\n"
    "!1\"saved here\"\n"
    "53(@I7,1)\n0(bg2,5)\n13(5)\n10(1)\n4(0,0,0)\n"
    "!2\"after\"\n"
    "!3\"third\"\n"
    "%\n";

std::vector<json> Events(const RunResult& r, const std::string& ev) {
  std::vector<json> out;
  for (const json& e : r.trace)
    if (e.value("ev", "") == ev) out.push_back(e);
  return out;
}

int CountTexts(const RunResult& r, const std::string& text) {
  std::vector<std::string> texts = qvtest::EventTexts(r, "text");
  return static_cast<int>(std::count(texts.begin(), texts.end(), text));
}

class QuickSaveE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game.cg.push_back({"bg1.bmp", qvtest::SolidBmp16(800, 600, kGreen)});
    game.cg.push_back({"bg2.bmp", qvtest::SolidBmp16(800, 600, kBlue)});
  }
  RunResult Play(const std::string& script, const std::string& input) {
    game.script.clear();
    game.AddScenario("QV.dat", script);
    return game.Run(input + "end\n", {"--shots", shots.path, "--timeout-ms", "120000"});
  }
  std::string QuickPath() const { return game.dir / qv::kQuickSaveFileName; }
  std::string SaveFileBytes() const { return qvtest::ReadFile(game.dir / "QVSave.dat"); }

  qvtest::TestGame game;
  qvtest::TempDir shots;
};

// F5 at message 1, a click on to message 2, F9 and OK: message 1 is back with
// its registers and its picture; the quick file holds one stamped record.
TEST_F(QuickSaveE2eTest, QuickSaveThenQuickLoadBringsTheGameBack) {
  RunResult r = Play(kScript,
                     "idle 5000\nshot before\nkey F5\nidle 5000\n"
                     "click 400 560\nidle 5000\nshot second\n"
                     "answer ok\nkey F9\nidle 5000\nidle 5000\nwait 100\nshot after\n");
  ASSERT_EQ(r.exitCode, 1) << r.stderrText;
  EXPECT_TRUE(Events(r, "errorbox").empty()) << r.stderrText;

  std::vector<json> boxes = Events(r, "msgbox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0]["title"], "確認");
  EXPECT_EQ(boxes[0]["answer"], "ok");

  EXPECT_EQ(CountTexts(r, "saved here"), 2);
  EXPECT_EQ(CountTexts(r, "after"), 1);
  EXPECT_EQ(r.dump["I"][7], 4321);
  EXPECT_EQ(r.dump["C"][2], "かばん");
  EXPECT_EQ(r.dump["scene"]["background"], 5);
  EXPECT_TRUE(r.dump["slots"].empty()) << "the save slots stay as they were";
  EXPECT_EQ(qvtest::ShotPixel(shots / "second.png", 10, 10), kBlue);
  EXPECT_EQ(qvtest::ShotPixel(shots / "after.png", 10, 10), kGreen);
  EXPECT_EQ(qvtest::ReadFile(shots / "after.png"), qvtest::ReadFile(shots / "before.png"));

  auto state = std::make_unique<qv::GameState>();
  ASSERT_TRUE(qv::DecodeQuickSave(savetest::Bytes(qvtest::ReadFile(QuickPath())), qvtest::kTestScrambleKey,
                                  state.get()));
  EXPECT_EQ(state->inUse, 1);
  EXPECT_EQ(state->I[7], 4321);
  EXPECT_EQ(state->saveTime.year, 2001);
  EXPECT_FALSE(std::filesystem::exists(QuickPath() + ".tmp"));

  // Scrambled as the save file's block is: the tests' own generator, started
  // from the sign-extended seed byte, undoes it.
  std::string raw = qvtest::ReadFile(QuickPath());
  EXPECT_EQ(raw.find("QV.dat"), std::string::npos) << "no plain text in the file";
  savetest::TestLcg lcg{static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(raw.back())))};
  std::string plain = raw.substr(qv::kQuickHeaderSize, sizeof(qv::GameState));
  for (char& c : plain) c = static_cast<char>(c ^ qvtest::kTestScrambleKey[lcg.Draw() % 46]);
  EXPECT_EQ(std::memcmp(plain.data(), state.get(), sizeof(qv::GameState)), 0);
}

// F9 without a quick file, F9 answered Cancel, and both keys while the game
// is not in normal play (a replay) leave the game where it is.
TEST_F(QuickSaveE2eTest, TheKeysDoNothingWhereTheyMustNot) {
  struct Case {
    const char* name;
    std::string script;
    std::string input;
    size_t boxes;
    bool quickFile;
  } cases[] = {
      {"no quick file", kScript, "idle 5000\nclick 400 560\nidle 5000\nkey F9\nidle 5000\n", 0, false},
      {"cancel", kScript,
       "idle 5000\nkey F5\nidle 5000\nclick 400 560\nidle 5000\nanswer cancel\nkey F9\nidle 5000\nidle 5000\n", 1,
       true},
      {"replay", std::string("78(0)\n") + kScript,
       "idle 5000\nkey F5\nidle 5000\nclick 400 560\nidle 5000\nkey F9\nidle 5000\n", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(QuickPath());
    RunResult r = Play(c.script, c.input);
    ASSERT_EQ(r.exitCode, 1) << r.stderrText;
    EXPECT_TRUE(Events(r, "errorbox").empty()) << r.stderrText;
    EXPECT_EQ(Events(r, "msgbox").size(), c.boxes);
    EXPECT_EQ(CountTexts(r, "saved here"), 1);
    EXPECT_EQ(CountTexts(r, "after"), 1);
    EXPECT_EQ(r.dump["I"][7], 1);
    EXPECT_EQ(std::filesystem::exists(QuickPath()), c.quickFile);
  }
}

// F9 at a branch menu loads as the load dialog does there: the menu ends
// and the game saved at message 1 goes on from it.
TEST_F(QuickSaveE2eTest, AtABranchMenuTheKeysWorkToo) {
  const char* menu =
      "17(1)\n53(@I4,5)\n!1\"one\"\n"
      "44(0,0,0,0,300,32,0,0,0,250,150,262,154,a)\n44(1,0,0,0,300,32,0,0,0,250,200,262,204,b)\n"
      "53(@I4,6)\n39(@I4)\n!2\"chosen\"\n%\n";
  RunResult r = Play(menu, "idle 5000\nkey F5\nidle 5000\nclick 400 560\nidle 5000\n"
                           "answer ok\nkey F9\nidle 5000\n");
  ASSERT_EQ(r.exitCode, 1) << r.stderrText;
  EXPECT_EQ(Events(r, "msgbox").size(), 1u);
  EXPECT_EQ(CountTexts(r, "one"), 2);
  EXPECT_EQ(CountTexts(r, "chosen"), 0);
  EXPECT_EQ(r.dump["I"][4], 5);
}

// A damaged or foreign quick file is no quick save: F9 does nothing with it.
TEST_F(QuickSaveE2eTest, ADamagedQuickFileIsNotLoaded) {
  game.AddScenario("QV.dat", kScript);
  game.Build();
  std::string good(qv::kQuickFileSize, '\0');
  std::string wrongHeader = good;
  wrongHeader.replace(0, 5, "XXXXX");
  for (const std::string& bytes : {std::string("short"), wrongHeader}) {
    qvtest::WriteFile(QuickPath(), bytes);
    RunResult r = game.Run("idle 5000\nclick 400 560\nidle 5000\nkey F9\nidle 5000\nend\n");
    ASSERT_EQ(r.exitCode, 1) << r.stderrText;
    EXPECT_TRUE(Events(r, "msgbox").empty());
    EXPECT_EQ(r.dump["I"][7], 1);
  }
}

}  // namespace
