// qvtool save dump and edit, run as a separate program on files the engine
// reads and writes.
#include "tests/save_fixture.h"

namespace {

using namespace savetest;

class SaveToolTest : public SaveFileTest {
 protected:
  void SetUp() override {
    SaveFileTest::SetUp();
    qvtest::WriteFile(dir / "qv-profile.toml", qvtest::DefaultProfileText());
  }
  std::string Tool(const std::string& args) {
    return qvtest::QvTool() + " save " + args + " --profile '" + dir / "qv-profile.toml" + "'";
  }
  json Dump() {
    std::string output;
    int code = qvtest::RunCommand(Tool("dump '" + SavePath() + "' > '" + dir / "dump.json" + "'"), &output);
    EXPECT_EQ(code, 0) << output;
    return json::parse(qvtest::ReadFile(dir / "dump.json"));
  }
  // A state with a saved slot 3 holding Japanese texts.
  std::unique_ptr<PersistentState> SampleState() {
    auto s = NewState();
    std::memcpy(&qv::g_persist, s.get(), sizeof *s);
    qv::SetPersistentDefaults();
    std::memcpy(s.get(), &qv::g_persist, sizeof *s);
    s->G[0] = 7;
    s->G[1000] = -3;
    s->readFlags[0] = 1;
    s->readFlags[49999] = 1;
    qv::GameState& slot = s->records[2];
    slot.inUse = 1;
    slot.saveTime = {2024, 5, 3, 17, 9, 4, 30, 250};
    std::strcpy(slot.scenarioName, "QV.dat");
    slot.scriptPosition = 1200;
    slot.statementStart = 1180;
    std::strcpy(slot.saveText[0], platform::Utf8ToSjis("第一章　出発").c_str());
    std::strcpy(slot.saveText[2], "line 3");
    slot.I[5] = 42;
    std::strcpy(slot.C[7], platform::Utf8ToSjis("名前").c_str());
    s->records[4].I[1] = 9;  // not in use: never listed
    s->checkValue = qv::CheckValueOf(*s);  // as the engine keeps it
    return s;
  }
};

TEST_F(SaveToolTest, AProfileWithAnotherKeyIsToldNotDumpedSilently) {
  WriteValidFile(*SampleState(), 200);
  std::string out, profile = qvtest::DefaultProfileText(), key = qvtest::kTestScrambleKey;
  profile.replace(profile.find(key), key.size(), std::string(key.rbegin(), key.rend()));  // another game's
  qvtest::WriteFile(dir / "other.toml", profile);
  const std::string dump = qvtest::QvTool() + " save dump '" + SavePath() + "' --profile ";
  EXPECT_EQ(qvtest::RunCommand("{ " + dump + "'" + dir / "qv-profile.toml" + "' >/dev/null; }", &out), 0);
  EXPECT_EQ(out, "");
  EXPECT_EQ(qvtest::RunCommand("{ " + dump + "'" + dir / "other.toml" + "' >/dev/null; }", &out), 0);
  EXPECT_NE(out.find("warning: " + SavePath() + ": the check value "), std::string::npos) << out;
  EXPECT_NE(out.find("settings hold values the config window never sets: is the profile's scramble_key this game's?"),
            std::string::npos)
      << out;
}

TEST_F(SaveToolTest, DumpShowsSettingsRegistersFlagsAndSlots) {
  WriteValidFile(*SampleState(), 200);
  json d = Dump();
  EXPECT_EQ(d["header"], kHeader);
  EXPECT_EQ(d["seed"], 200);
  EXPECT_EQ(d["settings"], (json{{"message_speed", 50}, {"skip_unread", 0}, {"effect_quality", 0}, {"music_on", 1},
                                 {"display_mode", 1}, {"voice_on", 1}, {"skip_past_choices", 0}}));
  EXPECT_EQ(d["G"], (json{{"0", 7}, {"1000", -3}}));
  EXPECT_EQ(d["read_flags"], (json{0, 49999}));
  ASSERT_EQ(d["slots"].size(), 1u);
  const json& slot = d["slots"][0];
  EXPECT_EQ(slot["index"], 2);
  EXPECT_EQ(slot["slot"], 3);
  EXPECT_EQ(slot["time"], "2024-05-17T09:04:30.250");
  EXPECT_EQ(slot["scenario"], "QV.dat");
  EXPECT_EQ(slot["position"], 1200);
  EXPECT_EQ(slot["statement_start"], 1180);
  EXPECT_EQ(slot["save_texts"], (json{"第一章　出発", "", "line 3"}));
  EXPECT_EQ(slot["I"], (json{{"5", 42}}));
  EXPECT_EQ(slot["C"], (json{{"7", "名前"}}));
}

TEST_F(SaveToolTest, EditedFileLoadsInTheEngine) {
  auto original = SampleState();
  WriteValidFile(*original, 131);
  std::string output;
  ASSERT_EQ(qvtest::RunCommand(Tool("edit '" + SavePath() +
                                    "' --set-global 5=42 --set-global 900=-1 --set-setting music_on=0"
                                    " --set-setting message_speed=100"),
                               &output),
            0)
      << output;

  ASSERT_EQ(qv::LoadPersistentState(qv::kMainWindow), 1);
  EXPECT_TRUE(boxes.texts.empty());
  auto expected = std::move(original);
  expected->G[5] = 42;
  expected->G[900] = -1;
  expected->musicOn = 0;
  expected->messageSpeed = 100;
  expected->checkValue = 3 * (7 + 42);
  EXPECT_TRUE(SameBlock(qv::g_persist, *expected));
  EXPECT_EQ(static_cast<uint8_t>(qvtest::ReadFile(SavePath()).back()), 131) << "the file keeps its seed";
  EXPECT_FALSE(Exists("QVSave.dat.tmp"));
}

TEST_F(SaveToolTest, EditWritesToAnotherFileOnRequest) {
  WriteValidFile(*SampleState(), 9);
  const std::string before = qvtest::ReadFile(SavePath());
  std::string output;
  ASSERT_EQ(qvtest::RunCommand(Tool("edit '" + SavePath() + "' -o '" + dir / "copy.dat" + "' --set-global 1=1"),
                               &output),
            0)
      << output;
  EXPECT_EQ(qvtest::ReadFile(SavePath()), before);
  auto copy = NewState();
  ASSERT_TRUE(qv::DecodeSaveFile(Bytes(qvtest::ReadFile(dir / "copy.dat")), qvtest::kTestScrambleKey, copy.get(),
                                 nullptr));
  EXPECT_EQ(copy->G[1], 1);
}

TEST_F(SaveToolTest, RefusedEditsLeaveTheFileAlone) {
  WriteValidFile(*SampleState(), 9);
  const std::string before = qvtest::ReadFile(SavePath());
  struct Case {
    const char* args;
    const char* message;
  };
  const Case kCases[] = {
      {"--set-setting volume=1", "unknown setting 'volume'"},
      {"--set-setting music_on=2", "music_on takes 0 1, not 2"},
      {"--set-global 1001=1", "N 0..1000"},
      {"--set-global 5=x", "N=V"},
      {"--set-global 5=99999999999", "N=V"},
      {"", "nothing to change"},
  };
  for (const Case& c : kCases) {
    std::string output;
    EXPECT_NE(qvtest::RunCommand(Tool("edit '" + SavePath() + "' " + c.args), &output), 0) << c.args;
    EXPECT_NE(output.find(c.message), std::string::npos) << c.args << ": " << output;
    EXPECT_EQ(qvtest::ReadFile(SavePath()), before) << c.args;
  }
}

TEST_F(SaveToolTest, ToolRefusesFilesThatAreNotSaveFiles) {
  qvtest::WriteFile(SavePath(), "not a save file");
  std::string output;
  EXPECT_EQ(qvtest::RunCommand(Tool("dump '" + SavePath() + "'"), &output), 1);
  EXPECT_NE(output.find("not a save file"), std::string::npos) << output;
  EXPECT_EQ(qvtest::RunCommand(Tool("dump '" + (dir / "missing.dat") + "'"), &output), 1);
  EXPECT_NE(output.find("cannot read"), std::string::npos) << output;
  EXPECT_EQ(qvtest::RunCommand(qvtest::QvTool() + " save dump --profile /nonexistent/p.toml '" + SavePath() + "'",
                               &output),
            1);
}

}  // namespace
