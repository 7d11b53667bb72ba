// Round trips through qvtool on the demo game's own files: what is taken
// apart and put together again is the same, byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/game.h"
#include "tests/support/support.h"

namespace {

namespace fs = std::filesystem;

class ToolRoundTrip : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    demo_ = new qvtest::TempDir();
    std::string out;
    ASSERT_EQ(qvtest::RunCommand(std::string(QV_SOURCE_DIR) + "/tools/build-demo.sh " + QV_BIN_DIR + " " + demo_->path +
                                     "/game 2>&1",
                                 &out),
              0)
        << out;
  }
  static void TearDownTestSuite() {
    delete demo_;
    demo_ = nullptr;
  }
  int Tool(const std::string& args, std::string* output) {
    return qvtest::RunCommand("cd '" + dir.path + "' && " + qvtest::QvTool() + " " + args + " 2>&1", output);
  }
  static std::string Game(const std::string& path) { return demo_->path + "/game/" + path; }
  static std::string Profile() { return std::string(QV_SOURCE_DIR) + "/demo/qv-profile.toml"; }
  // The member names of a pack, in the order of its entries.
  std::vector<std::string> Members(const std::string& listing) {
    std::vector<std::string> names;
    std::istringstream lines(listing);
    std::string line;
    std::getline(lines, line);  // the heading
    while (std::getline(lines, line)) {
      std::istringstream fields(line);
      std::string entry, offset, size, name;
      if (fields >> entry >> offset >> size >> name && std::isdigit(static_cast<unsigned char>(entry[0])))
        names.push_back(name);
    }
    return names;
  }

  static qvtest::TempDir* demo_;
  qvtest::TempDir dir;
};

qvtest::TempDir* ToolRoundTrip::demo_ = nullptr;

TEST_F(ToolRoundTrip, ScenariosDecompileAndCompileToTheSameBytes) {
  std::string out;
  ASSERT_EQ(Tool("pack extract --profile " + Profile() + " " + Game("Script/ScPack") + " sc", &out), 0) << out;
  int scenarios = 0;
  for (const auto& entry : fs::directory_iterator(dir / "sc")) {
    const std::string name = entry.path().filename().string();
    ASSERT_EQ(Tool("scenario decompile --profile " + Profile() + " sc/" + name + " " + name + ".txt", &out), 0) << out;
    ASSERT_EQ(Tool("scenario compile --profile " + Profile() + " " + name + ".txt " + name + ".again", &out), 0) << out;
    EXPECT_EQ(qvtest::ReadFile(dir / ("sc/" + name)), qvtest::ReadFile(dir / (name + ".again"))) << name;
    EXPECT_EQ(out.find("warning"), std::string::npos) << out;
    // the source the demo was compiled from comes back, its last line end included
    const std::string source = std::string(QV_SOURCE_DIR) + "/demo/script/" + fs::path(name).stem().string() + ".txt";
    EXPECT_EQ(qvtest::ReadFile(dir / (name + ".txt")), qvtest::ReadFile(source)) << name;
    ++scenarios;
  }
  EXPECT_GE(scenarios, 3);
}

TEST_F(ToolRoundTrip, ASourceWithoutItsLastLineEndKeepsItThatWay) {
  for (const std::string text : {"::start\n&1\"a\"\n%", "::start\n&1\"a\"\n%\n", "53(@I1,5)\n\n::end\n"}) {
    qvtest::WriteFile(dir / "in.txt", text);
    std::string out;
    ASSERT_EQ(Tool("scenario compile --profile " + Profile() + " in.txt a.dat", &out), 0) << out;
    ASSERT_EQ(Tool("scenario decompile --profile " + Profile() + " a.dat back.txt", &out), 0) << out;
    ASSERT_EQ(Tool("scenario compile --profile " + Profile() + " back.txt b.dat", &out), 0) << out;
    EXPECT_EQ(qvtest::ReadFile(dir / "back.txt"), text);
    EXPECT_EQ(qvtest::ReadFile(dir / "a.dat"), qvtest::ReadFile(dir / "b.dat"));
  }
}

// Scenario files the compiler did not make: decompiling says what would not
// come back from the source, and where.
TEST_F(ToolRoundTrip, DecompilingWarnsOfWhatTheSourceCannotGiveBack) {
  struct Case {
    const char* what;
    std::string file, warning;
  };
  const Case cases[] = {
      {"a bare line feed", qvtest::ScenarioFile(std::string("53(@I1,5)\n%\r\n\0", 15), {}),
       "at text offset 9: a line end that is not CR LF"},
      {"no NUL at the end", qvtest::ScenarioFile("53(@I1,5)\r\n%", {}), "at text offset 12: the text ends with no NUL byte"},
      {"NULs of padding", qvtest::ScenarioFile(std::string("%\r\n\0\0\0\0", 7), {}),
       "at text offset 4: the text ends with 4 NUL bytes; the compiler writes one"},
      {"labels out of the text's order", qvtest::ScenarioFile(std::string("%\r\n%\r\n\0", 7), {{"b", 3}, {"a", 0}}),
       "its label table is not in the compiler's form"},
  };
  qvtest::WriteFile(dir / "qv-profile.toml", qvtest::DefaultProfileText());
  for (const Case& c : cases) {
    qvtest::WriteFile(dir / "in.dat", c.file);
    std::string out;
    ASSERT_EQ(Tool("scenario decompile --profile qv-profile.toml in.dat in.txt", &out), 0) << c.what << "\n" << out;
    EXPECT_NE(out.find("warning: in.dat: compiled again, the source gives other bytes " + c.warning), std::string::npos)
        << c.what << "\n" << out;
    ASSERT_EQ(Tool("scenario compile --profile qv-profile.toml in.txt again.dat", &out), 0) << c.what << "\n" << out;
    EXPECT_NE(qvtest::ReadFile(dir / "again.dat"), c.file) << c.what << ": the warning is true";
  }
}

TEST_F(ToolRoundTrip, PacksListExtractAndCreateTheSameFilesWithTheirSeed) {
  for (const char* pack : {"CG/CgPack", "Script/ScPack", "WAVE/WavePack"}) {
    std::string listing, out;
    ASSERT_EQ(Tool("pack list --profile " + Profile() + " " + Game(pack), &listing), 0) << listing;
    size_t at = listing.find("seed ");
    ASSERT_NE(at, std::string::npos) << listing;
    const std::string seed = std::to_string(std::stoul(listing.substr(at + 5)));
    ASSERT_EQ(Tool("pack extract --profile " + Profile() + " " + Game(pack) + " files", &out), 0) << out;
    std::string files;
    for (const std::string& name : Members(listing)) files += " files/" + name;
    ASSERT_FALSE(files.empty()) << listing;
    ASSERT_EQ(Tool("pack create --profile " + Profile() + " --seed " + seed + " again" + files, &out), 0) << out;
    EXPECT_EQ(qvtest::ReadFile(dir / "again.idx"), qvtest::ReadFile(Game(std::string(pack) + ".idx"))) << pack;
    EXPECT_EQ(qvtest::ReadFile(dir / "again.pak"), qvtest::ReadFile(Game(std::string(pack) + ".pak"))) << pack;
    fs::remove_all(dir / "files");
  }
}

TEST_F(ToolRoundTrip, ASaveFileEditedWithNothingChangedStaysTheSame) {
  // the demo's own save: its play-through saves into slot 1
  fs::copy(demo_->path + "/game", dir / "game", fs::copy_options::recursive);
  fs::remove(dir / "game/QVSave.dat");
  std::string out;
  ASSERT_EQ(qvtest::RunCommand("cat " + std::string(QV_SOURCE_DIR) + "/demo/play/*.txt > '" + (dir / "play.txt") + "'", &out), 0);
  qvtest::RunCommand(std::string(QV_BIN_DIR) + "/qv --headless --sim-clock --no-startup-wait --game '" + (dir / "game") +
                         "' --input '" + (dir / "play.txt") + "' --shots '" + (dir / "shots") + "' 2>&1",
                     &out);
  ASSERT_TRUE(fs::exists(dir / "game/QVSave.dat")) << out;
  std::string dump, again;
  ASSERT_EQ(Tool("save dump --profile " + Profile() + " game/QVSave.dat", &dump), 0) << dump;
  EXPECT_NE(dump.find("\"slots\""), std::string::npos) << dump;
  // every register and setting set to the value it holds: nothing changes
  const nlohmann::json j = nlohmann::json::parse(dump);
  std::string sets = " --set-global 1000=" + std::to_string(j["G"].value("1000", 0));
  for (const auto& [name, value] : j["settings"].items()) sets += " --set-setting " + name + "=" + value.dump();
  ASSERT_EQ(Tool("save edit --profile " + Profile() + " game/QVSave.dat -o copy.dat" + sets, &out), 0) << out;
  EXPECT_EQ(qvtest::ReadFile(dir / "copy.dat"), qvtest::ReadFile(dir / "game/QVSave.dat"));
  ASSERT_EQ(Tool("save dump --profile " + Profile() + " copy.dat", &again), 0) << again;
  EXPECT_EQ(again, dump);
}

}  // namespace
