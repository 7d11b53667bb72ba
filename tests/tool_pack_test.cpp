// qvtool pack and qvtool gr, run as a separate program; what they write is
// read back by the engine's own pack and LZSS code.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/archive/pack.h"
#include "engine/core/process.h"
#include "engine/core/product.h"
#include "engine/graphics/lzss.h"
#include "platform/codepage.h"
#include "platform/fs.h"
#include "tests/support/game.h"
#include "tests/support/support.h"

namespace {

class ToolPackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qvtest::WriteFile(dir / "qv-profile.toml", qvtest::DefaultProfileText());
    std::memcpy(qv::g_profile.scrambleKey, qvtest::kTestScrambleKey, 47);
  }
  int Tool(const std::string& args, std::string* output = nullptr) {
    std::string ignored;
    return qvtest::RunCommand("cd '" + dir.path + "' && " + qvtest::QvTool() + " " + args, output ? output : &ignored);
  }
  std::string Pack(const std::string& verb, const std::string& rest, const std::string& profile = "qv-profile.toml") {
    return "pack " + verb + " --profile " + profile + " " + rest;
  }
  // Opens dir/BASE with the engine.
  std::unique_ptr<qv::PackRecord> EngineOpen(const std::string& base) {
    platform::ResetFsForTests();
    platform::MapDrive('C', dir.path);
    auto record = std::make_unique<qv::PackRecord>();
    std::string winBase = "C:\\" + base;
    qv::PackOpen(record.get(), (winBase + ".idx").c_str(), (winBase + ".pak").c_str());
    return record;
  }
  std::string EngineRead(qv::PackRecord* record, const std::string& sjisName) {
    std::vector<uint8_t> buffer(4000000);
    int n = qv::PackRead(record, sjisName.c_str(), buffer.data(), static_cast<uint32_t>(buffer.size()), nullptr);
    return n < 0 ? "<missing>" : std::string(reinterpret_cast<char*>(buffer.data()), static_cast<size_t>(n));
  }

  qvtest::TempDir dir;
};

TEST_F(ToolPackTest, CreateListAndExtractRoundTrip) {
  std::string picture(300000, '\0');
  for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<char>(i % 251);
  qvtest::WriteFile(dir / "in/bg01.bmp", picture);
  qvtest::WriteFile(dir / "in/背景.gr", "GRDATA");
  qvtest::WriteFile(dir / "in/empty", "");
  std::string out;
  ASSERT_EQ(Tool(Pack("create", "packs/CgPack in/bg01.bmp in/背景.gr in/empty"), &out), 0) << out;

  auto record = EngineOpen("packs\\CgPack");
  ASSERT_NE(record->data, platform::kInvalidFile);
  EXPECT_EQ(EngineRead(record.get(), "BG01.BMP"), picture);
  EXPECT_EQ(EngineRead(record.get(), platform::Utf8ToSjis("背景.gr")), "GRDATA");
  EXPECT_EQ(EngineRead(record.get(), "empty"), "");
  qv::PackClose(record.get());

  ASSERT_EQ(Tool(Pack("list", "packs/CgPack"), &out), 0) << out;
  EXPECT_NE(out.find("    0          0     300000  bg01.bmp"), std::string::npos) << out;
  EXPECT_NE(out.find("    1     300000          6  背景.gr"), std::string::npos) << out;
  EXPECT_NE(out.find("3 members"), std::string::npos) << out;

  // the pack named by either of its files is the same pack
  for (const char* file : {"packs/CgPack.idx", "packs/CgPack.PAK"}) {
    std::string again;
    EXPECT_EQ(Tool(Pack("list", file), &again), 0) << file;
    EXPECT_EQ(again, out) << file;
  }

  ASSERT_EQ(Tool(Pack("extract", "packs/CgPack out"), &out), 0) << out;
  EXPECT_EQ(qvtest::ReadFile(dir / "out/bg01.bmp"), picture);
  EXPECT_EQ(qvtest::ReadFile(dir / "out/背景.gr"), "GRDATA");
  EXPECT_TRUE(platform::FileExists("C:\\out\\empty"));
}

TEST_F(ToolPackTest, CreateIsRepeatableAndTakesAChosenSeed) {
  qvtest::WriteFile(dir / "a.bmp", "aaaa");
  qvtest::WriteFile(dir / "b.wav", "bb");
  ASSERT_EQ(Tool(Pack("create", "one a.bmp b.wav")), 0);
  ASSERT_EQ(Tool(Pack("create", "two a.bmp b.wav")), 0);
  EXPECT_EQ(qvtest::ReadFile(dir / "one.idx"), qvtest::ReadFile(dir / "two.idx"));
  ASSERT_EQ(Tool(Pack("create", "seeded --seed 4000000000 a.bmp b.wav")), 0);
  qvtest::WritePackFiles(dir / "ref", {{"a.bmp", "aaaa"}, {"b.wav", "bb"}}, 4000000000u);
  EXPECT_EQ(qvtest::ReadFile(dir / "seeded.idx"), qvtest::ReadFile(dir / "ref.idx"));
  EXPECT_EQ(qvtest::ReadFile(dir / "seeded.pak"), qvtest::ReadFile(dir / "ref.pak"));
}

TEST_F(ToolPackTest, CreateRefusesNamesTheEngineCouldNotFind) {
  qvtest::WriteFile(dir / "ABCDEFGHIJKLMNOPQRST", "x");
  qvtest::WriteFile(dir / "bg1.bmpx", "x");
  qvtest::WriteFile(dir / "bg1.bmp", "x");
  struct Case {
    const char* files;
    const char* message;
  } cases[] = {
      {"ABCDEFGHIJKLMNOPQRST", "1 to 19 bytes"},
      {"bg1.bmpx bg1.bmp", "'bg1.bmp' could never be found"},
      {"bg1.bmp missing.bmp", "cannot read missing.bmp"},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(Tool(Pack("create", std::string("refused ") + c.files), &out), 1) << c.files;
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
    EXPECT_FALSE(platform::ReadHostFile(dir / "refused.idx", &out)) << c.files;
  }
  EXPECT_EQ(Tool(Pack("create", "fine bg1.bmp bg1.bmpx")), 0) << "the shorter name first is fine";
}

TEST_F(ToolPackTest, ListAndExtractReportBadPacks) {
  qvtest::WritePackFiles(dir / "good", {{"a.bmp", "aaaa"}, {"b.bmp", std::string(100, 'b')}});
  std::string index = qvtest::ReadFile(dir / "good.idx");
  qvtest::WriteFile(dir / "short.idx", index.substr(0, 280003));
  qvtest::WriteFile(dir / "long.idx", index + std::string(100, 'x'));
  qvtest::WriteFile(dir / "long.pak", qvtest::ReadFile(dir / "good.pak"));
  qvtest::WriteFile(dir / "wrongkey.toml",
                    "scramble_key = \"" + std::string(46, 'k') + "\"\nscript_key = \"QWERTY\"\n");
  qvtest::WritePackFiles(dir / "cut", {{"a.bmp", "aaaa"}, {"b.bmp", std::string(100, 'b')}});
  qvtest::WriteFile(dir / "cut.pak", qvtest::ReadFile(dir / "cut.pak").substr(0, 50));
  qvtest::WritePackFiles(dir / "nodata", {{"a.bmp", "aaaa"}});
  std::remove((dir / "nodata.pak").c_str());
  struct Case {
    std::string args;
    int status;
    const char* message;
  } cases[] = {
      {Pack("list", "absent"), 1, "cannot read absent.idx"},
      {Pack("list", "short"), 1, "280004"},
      {Pack("list", "good", "wrongkey.toml"), 1, "the pack does not match the profile"},
      {Pack("list", "long"), 0, "the 100 bytes after the index in long.idx are not read"},
      {Pack("list", "good", "absent.toml"), 1, "absent.toml"},
      {Pack("list", "nodata"), 0, "a.bmp"},
      {Pack("list", "cut"), 0, "beyond the end of the data file"},
      {Pack("extract", "nodata x"), 1, "cannot read nodata.pak"},
      {Pack("extract", "cut x"), 1, "'b.bmp' lies beyond the end"},
      {"pack", 2, "subcommand"},
      {"pack list good", 2, "--profile"},
      {"pack unpack --profile qv-profile.toml good", 2, ""},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(Tool(c.args, &out), c.status) << c.args << "\n" << out;
    EXPECT_NE(out.find(c.message), std::string::npos) << c.args << "\n" << out;
  }
  EXPECT_EQ(qvtest::ReadFile(dir / "x/a.bmp"), "aaaa") << "the whole members of a cut pack are still written";

  // the engine takes and refuses the same index files
  qvtest::BoxCapture boxes;
  for (const char* base : {"good", "long", "short"}) {
    int toolStatus = Tool(Pack("list", base));
    auto record = EngineOpen(base);
    EXPECT_EQ(toolStatus == 0, record->data != platform::kInvalidFile) << base;
  }
  EXPECT_EQ(EngineRead(EngineOpen("long").get(), "b.bmp"), std::string(100, 'b'));
}

TEST_F(ToolPackTest, GrEncodeAndDecodeRoundTripThroughTheEnginesDecoder) {
  std::string out;
  ASSERT_EQ(qvtest::RunCommand("convert logo: -resize 800x600! BMP3:" + dir / "bg.bmp", &out), 0) << out;
  ASSERT_EQ(Tool("gr encode bg.bmp bg.gr", &out), 0) << out;
  std::string bmp = qvtest::ReadFile(dir / "bg.bmp"), gr = qvtest::ReadFile(dir / "bg.gr");
  EXPECT_LT(gr.size(), bmp.size() / 2);
  std::vector<uint8_t> decoded(2000000);
  uint32_t n = qv::LzssDecode(decoded.data(), static_cast<uint32_t>(decoded.size()),
                              reinterpret_cast<const uint8_t*>(gr.data()), static_cast<uint32_t>(gr.size()));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(decoded.data()), n), bmp);

  ASSERT_EQ(Tool("gr decode bg.gr back.bmp", &out), 0) << out;
  EXPECT_EQ(qvtest::ReadFile(dir / "back.bmp"), bmp);
}

TEST_F(ToolPackTest, GrRefusesWhatTheLoaderWouldRefuse) {
  std::string out;
  ASSERT_EQ(qvtest::RunCommand("convert -size 8x8 xc:red -define bmp:subtype=RGB555 BMP3:" + dir / "im16.bmp", &out),
            0);
  ASSERT_EQ(qvtest::RunCommand("convert -size 8x8 xc:red -type Palette BMP3:" + dir / "pal.bmp", &out), 0);
  qvtest::WriteFile(dir / "tiny.bmp", "BM");
  qvtest::WriteFile(dir / "huge.gr", std::string(4000001, '\xFF'));
  qvtest::WriteFile(dir / "noise.gr", std::string("\xFF"
                                                  "abcdefgh",
                                                  9));
  struct Case {
    std::string args;
    int status;
    const char* message;
  } cases[] = {
      {"gr encode im16.bmp x.gr", 1, "bit fields"},
      {"gr encode pal.bmp x.gr", 1, "refuse"},
      {"gr encode tiny.bmp x.gr", 1, "54 bytes"},
      {"gr encode absent.bmp x.gr", 1, "cannot read absent.bmp"},
      {"gr decode huge.gr x.bmp", 1, "4,000,000"},
      {"gr decode noise.gr x.bmp", 0, "warning"},
      {"gr encode im16.bmp", 2, "OUT"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Tool(c.args, &out), c.status) << c.args << "\n" << out;
    EXPECT_NE(out.find(c.message), std::string::npos) << c.args << "\n" << out;
  }
  EXPECT_EQ(qvtest::ReadFile(dir / "x.bmp"), "abcdefgh");
}

}  // namespace
