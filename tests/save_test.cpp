// The save file: defaults of a new file, the scramble, safe writes and
// damaged files.
#include "tests/save_fixture.h"

namespace {

using namespace savetest;

// Every 32-bit word of a new block: the defaults, and zero everywhere else.
TEST_F(SaveFileTest, NewFileHoldsTheDefaults) {
  ASSERT_EQ(qv::LoadPersistentState(qv::kMainWindow), 1);
  EXPECT_TRUE(boxes.texts.empty());

  std::string file = qvtest::ReadFile(SavePath());
  ASSERT_EQ(file.size(), kFileSize);
  std::string header(128, '\0');
  std::memcpy(header.data(), kHeader, std::strlen(kHeader));
  EXPECT_EQ(file.substr(0, 128), header);
  EXPECT_LT(static_cast<uint8_t>(file.back()), 255);

  auto decoded = NewState();
  ASSERT_TRUE(qv::DecodeSaveFile(Bytes(file), qvtest::kTestScrambleKey, decoded.get(), nullptr));
  EXPECT_TRUE(SameBlock(*decoded, qv::g_persist));

  struct Default {
    size_t offset;
    int32_t value;
  };
  const Default kDefaults[] = {{4008, 50}, {4020, 1}, {4024, 1}, {4028, 1}, {4032, 1}, {4036, 1}, {4040, 1},
                               {4044, 1},  {4048, 1}, {4052, 1}, {4068, 1}, {4072, 1}, {4076, 50}, {4080, 50}};
  const uint8_t* raw = reinterpret_cast<const uint8_t*>(decoded.get());
  int mismatches = 0;
  for (size_t offset = 0; offset < kBlockSize; offset += 4) {
    int32_t expected = 0;
    for (const Default& d : kDefaults)
      if (d.offset == offset) expected = d.value;
    int32_t actual;
    std::memcpy(&actual, raw + offset, 4);
    if (actual != expected && ++mismatches < 10) ADD_FAILURE() << "offset " << offset << ": " << actual;
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_EQ(decoded->checkValue, 0);

  EXPECT_EQ(qv::g_game.bgmWaveState, 9);
  EXPECT_EQ(qv::g_game.cdState, 3);
  EXPECT_EQ(qv::g_game.midiState, 6);
  EXPECT_FALSE(Exists("QVSave.dat.tmp"));
}

TEST_F(SaveFileTest, CodecRoundTripsForEverySeed) {
  auto original = PatternState();
  auto decoded = NewState();
  for (int seed = 0; seed < 255; ++seed) {
    std::vector<uint8_t> file = qv::EncodeSaveFile(*original, static_cast<uint8_t>(seed), qvtest::kTestScrambleKey);
    ASSERT_EQ(file.size(), kFileSize);
    ASSERT_EQ(file.back(), seed);
    ASSERT_NE(std::memcmp(file.data() + 128, original.get(), 4096), 0) << "seed " << seed << " left the block plain";
    uint8_t seedRead = 0;
    ASSERT_TRUE(qv::DecodeSaveFile(file, qvtest::kTestScrambleKey, decoded.get(), &seedRead));
    ASSERT_EQ(seedRead, seed);
    ASSERT_TRUE(SameBlock(*decoded, *original)) << "seed " << seed;
  }
}

// Seeds 128-254 start the generator from a negative value.
TEST_F(SaveFileTest, ScrambleMatchesAnIndependentGenerator) {
  struct Case {
    uint8_t seed;
    uint32_t generatorStart;
  };
  const Case kCases[] = {{0, 0}, {5, 5}, {127, 127}, {128, 0xFFFFFF80u}, {200, 0xFFFFFFC8u}, {254, 0xFFFFFFFEu}};
  auto state = PatternState();
  for (const Case& c : kCases) {
    std::vector<uint8_t> expected = ExpectedFile(reinterpret_cast<const uint8_t*>(state.get()), c.seed, c.generatorStart);
    EXPECT_TRUE(qv::EncodeSaveFile(*state, c.seed, qvtest::kTestScrambleKey) == expected) << "seed " << int(c.seed);
  }
}

TEST_F(SaveFileTest, WriteThenLoadThroughTheFile) {
  auto original = PatternStateWithUsableSettings();
  for (uint8_t seed : {0, 1, 127, 128, 200, 254}) {
    std::memcpy(&qv::g_persist, original.get(), sizeof qv::g_persist);
    ASSERT_EQ(WriteWithSeed(seed), 1);
    std::string file = qvtest::ReadFile(SavePath());
    ASSERT_EQ(file.size(), kFileSize);
    EXPECT_EQ(static_cast<uint8_t>(file.back()), seed);
    EXPECT_TRUE(SameBlock(qv::g_persist, *original)) << "the live block was left scrambled";

    std::memset(&qv::g_persist, 0, sizeof qv::g_persist);
    ASSERT_EQ(qv::LoadPersistentState(qv::kMainWindow), 1);
    EXPECT_TRUE(SameBlock(qv::g_persist, *original)) << "seed " << int(seed);
  }
  EXPECT_TRUE(boxes.texts.empty());
  EXPECT_FALSE(Exists("QVSave.dat.tmp"));
}

TEST_F(SaveFileTest, ADifferentHeaderStillLoads) {
  auto original = PatternStateWithUsableSettings();
  std::vector<uint8_t> file = qv::EncodeSaveFile(*original, 77, qvtest::kTestScrambleKey);
  const char other[] = "some other header text";
  std::memset(file.data(), 'x', 128);
  std::memcpy(file.data(), other, sizeof other);
  qvtest::WriteFile(SavePath(), AsString(file));

  ASSERT_EQ(qv::LoadPersistentState(qv::kMainWindow), 1);
  EXPECT_TRUE(SameBlock(qv::g_persist, *original));
  EXPECT_TRUE(boxes.texts.empty());
}

// A damaged file of the right size holds nonsense settings: each is read into
// a range the engine can play with, and every other byte stays as stored.
TEST_F(SaveFileTest, SettingsFromAFileAreBroughtIntoRange) {
  struct Case {
    size_t offset;
    int32_t stored, readAs;
  };
  const Case kCases[] = {
      {4008, 1246382666, 1000}, {4008, -5, 0},   {4008, 75, 75}, {4008, 1001, 1000}, {4008, 0, 0},
      {4012, 7, 0},             {4012, 1, 1},    {4016, 3, 0},   {4016, 2, 2},       {4016, -1, 0},
      {4020, 5, 1},             {4020, 0, 0},    {4068, 2, 1},   {4068, 0, 0},       {4072, -1, 1},
      {4084, 9, 0},             {4084, 1, 1},
  };
  for (const Case& c : kCases) {
    auto stored = PatternState();
    std::memcpy(reinterpret_cast<uint8_t*>(stored.get()) + c.offset, &c.stored, 4);
    WriteValidFile(*stored, 33);
    ASSERT_EQ(qv::LoadPersistentState(qv::kMainWindow), 1);
    const uint8_t* loaded = reinterpret_cast<const uint8_t*>(&qv::g_persist);
    int32_t value;
    std::memcpy(&value, loaded + c.offset, 4);
    EXPECT_EQ(value, c.readAs) << "offset " << c.offset << " stored " << c.stored;
    const size_t kSettingOffsets[] = {4008, 4012, 4016, 4020, 4068, 4072, 4084};
    auto isSetting = [&](size_t at) {
      for (size_t o : kSettingOffsets)
        if (at >= o && at < o + 4) return true;
      return false;
    };
    const uint8_t* original = reinterpret_cast<const uint8_t*>(stored.get());
    size_t changed = 0;
    for (size_t i = 0; i < kBlockSize; ++i)
      if (!isSetting(i) && loaded[i] != original[i]) ++changed;
    EXPECT_EQ(changed, 0u) << "bytes outside the settings changed";
  }
  EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(SaveFileTest, CheckValueCountsG0ToG799Only) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int32_t>> globals;
    int32_t expected;
  };
  const Case kCases[] = {
      {"none", {}, 0},
      {"G0 and G799", {{0, 1}, {799, 2}}, 9},
      {"G800 to G1000 ignored", {{800, 5}, {900, 7}, {1000, 11}}, 0},
      {"negative", {{10, -4}}, -12},
      {"sum wraps", {{0, INT32_MAX}, {1, 1}}, static_cast<int32_t>(0x80000000u * 3u)},
      {"product wraps", {{3, 0x60000000}}, static_cast<int32_t>(0x20000000u)},
  };
  for (const Case& c : kCases) {
    std::memset(&qv::g_persist, 0, sizeof qv::g_persist);
    for (auto [index, value] : c.globals) qv::g_persist.G[index] = value;
    qv::RecomputeCheckValue();
    EXPECT_EQ(qv::g_persist.checkValue, c.expected) << c.what;
  }
}

TEST_F(SaveFileTest, DamagedFileIsKeptAsideAndReplacedByDefaults) {
  struct Case {
    const char* what;
    size_t size;
  };
  const Case kCases[] = {{"empty", 0}, {"one byte short", kFileSize - 1}, {"one byte long", kFileSize + 1}};
  int kept = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    std::string damaged(c.size, '\0');
    for (size_t i = 0; i < damaged.size(); ++i) damaged[i] = static_cast<char>(i * 7 + kept);
    qvtest::WriteFile(SavePath(), damaged);
    qv::g_persist.G[3] = 99;
    boxes.texts.clear();

    EXPECT_EQ(qv::LoadPersistentState(qv::kMainWindow), 1);
    std::string keptName = "QVSave.dat.damaged-" + std::to_string(++kept);
    ASSERT_TRUE(Exists(keptName));
    EXPECT_EQ(qvtest::ReadFile(dir / keptName), damaged) << "the kept file must hold the old bytes";
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_NE(boxes.texts[0].find(keptName), std::string::npos) << boxes.texts[0];
    EXPECT_EQ(boxes.titles[0], "エラー");

    EXPECT_EQ(qv::g_persist.G[3], 0);
    EXPECT_EQ(qv::g_persist.messageSpeed, 50);
    auto decoded = NewState();
    ASSERT_TRUE(qv::DecodeSaveFile(Bytes(qvtest::ReadFile(SavePath())), qvtest::kTestScrambleKey, decoded.get(),
                                   nullptr));
    EXPECT_TRUE(SameBlock(*decoded, qv::g_persist));
  }
}

// When nothing free is left to rename the damaged file to, it must survive
// the run: no write may replace it.
TEST_F(SaveFileTest, DamagedFileThatCannotBeKeptAsideIsNeverOverwritten) {
  for (int n = 1; n <= 999; ++n) qvtest::WriteFile(dir / ("QVSave.dat.damaged-" + std::to_string(n)), "");
  const std::string damaged = "short";
  qvtest::WriteFile(SavePath(), damaged);

  EXPECT_EQ(qv::LoadPersistentState(qv::kMainWindow), 0);
  EXPECT_EQ(qv::g_persist.messageSpeed, 50);
  EXPECT_EQ(qv::WritePersistentState(), 0);
  EXPECT_EQ(qvtest::ReadFile(SavePath()), damaged);
  ASSERT_EQ(boxes.texts.size(), 2u);
  EXPECT_NE(boxes.texts[0].find("読み込めません"), std::string::npos) << boxes.texts[0];
  EXPECT_EQ(boxes.texts[1], "セーブファイルが開けません");
}

// A directory in the temporary file's place makes the write fail even for root.
TEST_F(SaveFileTest, FailedWriteLeavesTheOldFileIntact) {
  auto original = PatternState();
  WriteValidFile(*original, 33);
  const std::string before = qvtest::ReadFile(SavePath());
  ASSERT_EQ(qv::LoadPersistentState(qv::kMainWindow), 1);
  qvtest::MakeFolders(dir / "QVSave.dat.tmp");

  qv::g_persist.G[1] = 12345;
  EXPECT_EQ(qv::WritePersistentState(), 0);
  EXPECT_EQ(qvtest::ReadFile(SavePath()), before);
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], "セーブファイルが開けません");
  EXPECT_EQ(boxes.titles[0], "エラー");
}

TEST_F(SaveFileTest, FileThatCannotBeCreatedShowsTheCreationBox) {
  qvtest::MakeFolders(dir / "QVSave.dat.tmp");
  EXPECT_EQ(qv::LoadPersistentState(qv::kMainWindow), 0);
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.titles[0], "セーブファイル作成エラー");
  EXPECT_EQ(boxes.texts[0], "セーブファイルが作成できませんでした\nＨＤの空き容量が足りないか、又はＨＤのエラーです");
  EXPECT_FALSE(Exists("QVSave.dat"));
  EXPECT_EQ(qv::g_persist.musicOn, 1) << "the game still starts with the default settings";
}

TEST(SettingsTable, NamesSitAtTheirFields) {
  struct Case {
    const char* name;
    size_t offset;
  };
  const Case kCases[] = {{"message_speed", 4008}, {"skip_unread", 4012}, {"effect_quality", 4016},
                         {"music_on", 4020},      {"display_mode", 4068}, {"voice_on", 4072},
                         {"skip_past_choices", 4084}};
  auto s = NewState();
  for (const Case& c : kCases) {
    int index = qv::FindSetting(c.name);
    ASSERT_GE(index, 0) << c.name;
    qv::SetSetting(s.get(), index, 1234);
    int32_t raw;
    std::memcpy(&raw, reinterpret_cast<const uint8_t*>(s.get()) + c.offset, 4);
    EXPECT_EQ(raw, 1234) << c.name;
    EXPECT_EQ(qv::GetSetting(*s, index), 1234) << c.name;
  }
  EXPECT_EQ(qv::FindSetting("volume"), -1);
}

}  // namespace

namespace {

using namespace savetest;

// Progress during play: written once the block has changed and a minute has
// passed since the last write, with the exit write's bytes; a failed write
// shows nothing and is tried again a minute later.
TEST_F(SaveFileTest, ProgressIsWrittenAMinuteAfterTheLastWrite) {
  const uint32_t start = 1000;
  auto at = [&](uint32_t ms) { platform::UseSimulatedClock(start + ms); };
  auto progressAt = [&](uint32_t ms) {
    at(ms);
    qv::WriteProgressIfDue();
    qv::WaitForProgressWrite();
  };
  at(0);
  ASSERT_EQ(qv::LoadPersistentState(qv::kMainWindow), 1);
  const std::string created = qvtest::ReadFile(SavePath());

  progressAt(qv::kProgressWriteIntervalMs);
  EXPECT_EQ(qvtest::ReadFile(SavePath()), created) << "nothing changed: nothing is written";

  qv::g_persist.readFlags[7] = 1;
  qv::g_persist.G[2] = 5;
  progressAt(qv::kProgressWriteIntervalMs - 1);
  EXPECT_EQ(qvtest::ReadFile(SavePath()), created) << "less than a minute after the last write";

  uint32_t when = qv::kProgressWriteIntervalMs + 1000;  // an unchanged block is looked at again a second later
  progressAt(when);
  std::vector<uint8_t> exitWrite = qv::EncodeSaveFile(qv::g_persist, (start + when) % 255, qvtest::kTestScrambleKey);
  EXPECT_TRUE(qvtest::ReadFile(SavePath()) == AsString(exitWrite)) << "the bytes the exit write gives at that moment";
  EXPECT_FALSE(Exists("QVSave.dat.tmp"));

  qv::g_persist.readFlags[8] = 1;
  qvtest::MakeFolders(dir / "QVSave.dat.tmp");  // the next write fails
  progressAt(2 * when);
  EXPECT_TRUE(qvtest::ReadFile(SavePath()) == AsString(exitWrite));
  std::filesystem::remove(dir / "QVSave.dat.tmp");
  progressAt(2 * when + 1000);
  EXPECT_TRUE(qvtest::ReadFile(SavePath()) == AsString(exitWrite)) << "a failed write waits its minute too";
  progressAt(2 * when + qv::kProgressWriteIntervalMs);
  auto decoded = NewState();
  ASSERT_TRUE(qv::DecodeSaveFile(Bytes(qvtest::ReadFile(SavePath())), qvtest::kTestScrambleKey, decoded.get(), nullptr));
  EXPECT_EQ(decoded->readFlags[8], 1) << "the failed write is tried again";
  EXPECT_TRUE(boxes.texts.empty());
}

}  // namespace
