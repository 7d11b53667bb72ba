// Scenario files: loading from the script pack or the Script folder, the
// label table and its lookup, and the source compiler with its round trip.
#include "engine/core/product.h"
#include "engine/script/scenario.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/core/process.h"
#include "engine/save/records.h"
#include "engine/script/compile.h"
#include "tests/support/game.h"
#include "tests/support/script_fixture.h"

namespace {

using qvtest::ScenarioFile;
using qvtest::Sjis;

class Scenario : public qvtest::ScriptFixture {
 protected:
  void OpenPack(const std::vector<std::pair<std::string, std::string>>& members) {
    qvtest::WritePackFiles(dir / "Script/ScPack", members);
    std::memcpy(qv::g_profile.scrambleKey, qvtest::kTestScrambleKey, 47);
    qv::PackOpen(&qv::g_scriptPack, "Script\\ScPack.idx", "Script\\ScPack.pak");
    ASSERT_NE(qv::g_scriptPack.data, platform::kInvalidFile);
  }
  void TearDown() override {
    if (qv::g_scriptPack.data != platform::kInvalidFile) qv::PackClose(&qv::g_scriptPack);
    ScriptFixture::TearDown();
  }
  std::string Text() const { return std::string(qv::g_scriptArea, std::strlen(qv::g_scriptArea)); }
};

TEST_F(Scenario, LooseFileLoadsUnscrambledAndStartsAtZero) {
  qvtest::WriteFile(dir / "Script/Loose.dat", ScenarioFile("53(@I1,5)\r\n", {{"here", 0}}));
  qv::g_game.scriptPosition = 77;
  ASSERT_EQ(qv::LoadScenario("Loose.dat"), 1);
  EXPECT_EQ(Text(), "53(@I1,5)\r\n");
  EXPECT_STREQ(qv::g_game.scenarioName, "Loose.dat");
  EXPECT_EQ(qv::g_game.scriptPosition, 0);
  EXPECT_STREQ(qv::g_labels[0].name, "here");
  EXPECT_TRUE(Errors().empty());
}

TEST_F(Scenario, PackComesBeforeTheLooseFile) {
  qvtest::WriteFile(dir / "Script/QV.dat", ScenarioFile("loose", {}));
  OpenPack({{"QV.dat", ScenarioFile("packed", {})}});
  ASSERT_EQ(qv::LoadScenario("QV.dat"), 1);
  EXPECT_EQ(Text(), "packed");
  // The pack's lookup takes the first name that begins with the request; the request is recorded.
  ASSERT_EQ(qv::LoadScenario("QV"), 1);
  EXPECT_EQ(Text(), "packed");
  EXPECT_STREQ(qv::g_game.scenarioName, "QV");
}

TEST_F(Scenario, MissingFromThePackFallsBackToTheFolder) {
  OpenPack({{"Other.dat", ScenarioFile("other", {})}});
  qvtest::WriteFile(dir / "Script/Side.dat", ScenarioFile("side", {}));
  ASSERT_EQ(qv::LoadScenario("Side.dat"), 1);
  EXPECT_EQ(Text(), "side");
}

TEST_F(Scenario, RefusedScenariosChangeNothing) {
  OpenPack({{"Short.dat", std::string(qv::kLabelTableBytes - 1, '\0')},
            {"Long.dat", std::string(qv::kStagingSize + 1, '\0')},
            {"Empty.dat", std::string(qv::kLabelTableBytes, '\0')}});
  qvtest::WriteFile(dir / "Script/Tiny.dat", std::string(1000, '\0'));
  Load("12(3)\n", "Good.dat");
  qv::g_game.scriptPosition = 4;
  const char* refused[] = {"Short.dat", "Long.dat", "Tiny.dat", "Missing.dat"};
  for (const char* name : refused) EXPECT_EQ(qv::LoadScenario(name), 0) << name;
  EXPECT_EQ(Text(), "12(3)\r\n");
  EXPECT_STREQ(qv::g_game.scenarioName, "Good.dat");
  EXPECT_EQ(qv::g_game.scriptPosition, 4);
  ASSERT_EQ(Errors().size(), 4u);
  EXPECT_EQ(Errors()[0], "シナリオファイルがオープンできませんでした Short.dat");
  EXPECT_EQ(Errors()[1], "シナリオファイルがオープンできませんでした Long.dat");
  EXPECT_EQ(Errors()[2], "シナリオファイルがオープンできませんでした Script\\Tiny.dat");
  EXPECT_EQ(Errors()[3], "シナリオファイルがオープンできませんでした Script\\Missing.dat");
  // Exactly the label table is the smallest scenario: an empty script.
  ASSERT_EQ(qv::LoadScenario("Empty.dat"), 1);
  EXPECT_EQ(qv::g_scriptLength, 0);
}

TEST_F(Scenario, ALongerScenarioLeavesNothingBehindTheNextOne) {
  Load(std::string(5000, 'x') + "\n", "Long.dat");
  Load("y\n", "Short.dat");
  EXPECT_EQ(Text(), "y\r\n");
  for (int i = 4; i < 6000; ++i) ASSERT_EQ(qv::g_scriptArea[i], 0) << i;
}

TEST_F(Scenario, FindLabelRules) {
  qvtest::WriteFile(dir / "Script/L.dat",
                    ScenarioFile(std::string(64, 't'), {{"start", 10}, {"Start", 20}, {Sjis("開始"), 30}, {"", 0}, {"after", 40}}));
  ASSERT_EQ(qv::LoadScenario("L.dat"), 1);
  struct Case {
    std::string name;
    int found;
    int32_t position;
  } cases[] = {{"start", 1, 10}, {"Start", 1, 20}, {Sjis("開始"), 1, 30}, {"START", 0, -1}, {"star", 0, -1},
               {"after", 0, -1}, {"", 0, -1}};
  for (const Case& c : cases) {
    int32_t position = -1;
    EXPECT_EQ(qv::FindLabel(c.name.c_str(), &position), c.found) << c.name;
    EXPECT_EQ(position, c.position) << c.name;
  }
  ASSERT_EQ(Errors().size(), 4u);
  EXPECT_EQ(Errors()[0], "シナリオナンバー START がありません ");  // with its trailing space
}

// A damaged table points a label outside the text: the lookup names the
// scenario instead of letting the script stop there without a word.
TEST_F(Scenario, LabelsOutsideTheTextAreReportedWithTheScenario) {
  std::string text(40, ' ');
  qvtest::WriteFile(dir / "Script/D.dat",
                    ScenarioFile(text, {{"before", -5}, {"past", 41}, {"end", 40}, {"start", 0}, {"far", 1 << 30}}));
  ASSERT_EQ(qv::LoadScenario("D.dat"), 1);
  struct Case {
    const char* name;
    int found;
    int32_t position;
  } cases[] = {{"before", 0, -1}, {"past", 0, -1}, {"far", 0, -1}, {"end", 1, 40}, {"start", 1, 0}};
  for (const Case& c : cases) {
    int32_t position = -1;
    EXPECT_EQ(qv::FindLabel(c.name, &position), c.found) << c.name;
    EXPECT_EQ(position, c.position) << c.name;
  }
  ASSERT_EQ(Errors().size(), 3u);
  EXPECT_EQ(Errors()[0], "シナリオ D.dat のラベルテーブルが壊れています\nラベル before の位置 -5 はスクリプトの外です");
}

TEST_F(Scenario, AThousandLabels) {
  std::vector<std::pair<std::string, int32_t>> labels;
  for (int i = 0; i < qv::kLabelEntries; ++i) labels.push_back({"L" + std::to_string(i), i});
  qvtest::WriteFile(dir / "Script/Many.dat", ScenarioFile(std::string(1000, 't'), labels));
  ASSERT_EQ(qv::LoadScenario("Many.dat"), 1);
  int32_t position = -1;
  EXPECT_EQ(qv::FindLabel("L999", &position), 1);
  EXPECT_EQ(position, 999);
  // A name of 131 bytes is the longest an entry holds; longer ones never match.
  std::string longest(131, 'n');
  EXPECT_EQ(qv::LookupLabel(longest.c_str()), -1);
  EXPECT_EQ(qv::LookupLabel((longest + "n").c_str()), -1);
}

TEST_F(Scenario, UnterminatedLabelNamesAreNotReadPastTheirEntry) {
  std::string file = ScenarioFile("t", {});
  std::memset(file.data(), 'a', qv::kLabelNameSize);  // entry 0: 132 letters, no NUL
  qvtest::WriteFile(dir / "Script/Bad.dat", file);
  ASSERT_EQ(qv::LoadScenario("Bad.dat"), 1);
  std::string name(qv::kLabelNameSize, 'a');
  EXPECT_EQ(qv::LookupLabel(name.c_str()), -1);
}

// The compiler: label lines are taken out, the text keeps CR LF and ends in NUL.
TEST(CompileScenario, LayoutOfTheFile) {
  std::string bytes, error;
  const std::string source = "\xEF\xBB\xBF::start\n53(@I1,1)\r\n::loop\n::again\n&1\"あ\"\nlast";
  ASSERT_EQ(qv::CompileScenario(source, &bytes, "ABCDEF", &error), 1) << error;
  ASSERT_GT(bytes.size(), static_cast<size_t>(qv::kLabelTableBytes));
  std::string text = bytes.substr(qv::kLabelTableBytes);
  qv::ScrambleScriptText(reinterpret_cast<uint8_t*>(text.data()), static_cast<int32_t>(text.size()), "ABCDEF");
  EXPECT_EQ(text, std::string("53(@I1,1)\r\n&1\"") + Sjis("あ") + "\"\r\nlast" + std::string(1, '\0'));
  const qv::LabelEntry* labels = reinterpret_cast<const qv::LabelEntry*>(bytes.data());
  EXPECT_STREQ(labels[0].name, "start");
  EXPECT_EQ(labels[0].position, 0);
  EXPECT_STREQ(labels[1].name, "loop");
  EXPECT_EQ(labels[1].position, 11);
  EXPECT_STREQ(labels[2].name, "again");
  EXPECT_EQ(labels[2].position, 11);
  EXPECT_EQ(labels[3].name[0], 0);
}

TEST(CompileScenario, RoundTrip) {
  const std::string sources[] = {
      "",
      "::only\n",
      "::a\n53(@I1,1)\n::b\n!1\"係員「こんにちは」\"\n40(a,0)\n",
      "no final line end",
      "lone\rcarriage return\n\n\n",
      "::end at the end\n%\n::tail\n",
  };
  for (const std::string& source : sources) {
    std::string bytes, back, error;
    ASSERT_EQ(qv::CompileScenario(source, &bytes, "QWERTY", &error), 1) << error;
    ASSERT_EQ(qv::DecompileScenario(bytes, &back, "QWERTY", &error), 1) << error;
    EXPECT_EQ(back, source);
  }
}

TEST(CompileScenario, Refusals) {
  std::string many;
  for (int i = 0; i <= qv::kLabelEntries; ++i) many += "::l" + std::to_string(i) + "\n";
  const struct {
    std::string source;
    const char* reason;
  } cases[] = {
      {"::\n", "line 1"},
      {"x\n::" + std::string(132, 'n') + "\n", "line 2"},
      {many, "line 1001"},
      {"ok\n\xF0\x9F\x98\x80\n", "line 2"},  // an emoji has no Shift-JIS form
      {std::string(qv::kStagingSize - qv::kLabelTableBytes, 'x'), "at most"},
  };
  for (const auto& c : cases) {
    std::string bytes, error;
    EXPECT_EQ(qv::CompileScenario(c.source, &bytes, "QWERTY", &error), 0) << c.reason;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

TEST(DecompileScenario, RefusesWhatASourceCannotSay) {
  std::string error, out;
  EXPECT_EQ(qv::DecompileScenario(std::string(100, '\0'), &out, "QWERTY", &error), 0);
  EXPECT_EQ(qv::DecompileScenario(ScenarioFile("ab\r\ncd", {{"mid", 1}}), &out, qvtest::kTestScriptKey, &error), 0);
  EXPECT_NE(error.find("mid"), std::string::npos);
  EXPECT_EQ(qv::DecompileScenario(ScenarioFile("x\r\n::y\r\n", {}), &out, qvtest::kTestScriptKey, &error), 0);
  EXPECT_EQ(qv::DecompileScenario(ScenarioFile("ab\r\ncd", {{"two", 4}}), &out, qvtest::kTestScriptKey, &error), 1);
  EXPECT_EQ(out, "ab\n::two\ncd");
}

TEST(QvToolScenario, CompileAndDecompileFiles) {
  qvtest::TempDir dir;
  qvtest::WriteFile(dir / "p.toml", qvtest::DefaultProfileText());
  const std::string source = "::start\n!1\"係員「ようこそ」\"\n40(start,0)\n";
  qvtest::WriteFile(dir / "s.txt", source);
  std::string output;
  ASSERT_EQ(qvtest::RunCommand(qvtest::QvTool() + " scenario compile --profile " + dir / "p.toml" + " " +
                                   dir / "s.txt" + " " + dir / "QV.dat",
                               &output),
            0)
      << output;
  // The file is exactly what the engine-side compiler makes with the profile's key.
  std::string expected, error;
  ASSERT_EQ(qv::CompileScenario(source, &expected, qvtest::kTestScriptKey, &error), 1);
  EXPECT_EQ(qvtest::ReadFile(dir / "QV.dat"), expected);
  ASSERT_EQ(qvtest::RunCommand(qvtest::QvTool() + " scenario decompile --profile " + dir / "p.toml" + " " +
                                   dir / "QV.dat" + " " + dir / "back.txt",
                               &output),
            0)
      << output;
  EXPECT_EQ(qvtest::ReadFile(dir / "back.txt"), source);
  EXPECT_NE(qvtest::RunCommand(qvtest::QvTool() + " scenario compile " + dir / "s.txt", &output), 0);
}

}  // namespace
