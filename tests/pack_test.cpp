// Pack archives: the scramble generator, index unscrambling, the name rule,
// member reads and their failures, and packs written by PackWrite.
#include "engine/archive/pack.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/archive/scramble.h"
#include "engine/core/process.h"
#include "engine/core/product.h"
#include "platform/fs.h"
#include "tests/support/game.h"
#include "tests/support/support.h"

namespace {

using qvtest::BoxCapture;
using qvtest::TempDir;

TEST(Scramble, FirstDrawsAfterSeedOneAreTheKnownSequence) {
  qv::ScrambleSeed(1);
  const int expected[] = {41, 18467, 6334, 26500, 19169};
  for (int want : expected) EXPECT_EQ(qv::ScrambleDraw(), want);
}

TEST(Scramble, EveryThreadStartsAtStateOneAndKeepsItsOwnSequence) {
  qv::ScrambleSeed(777);
  int first = -1, second = -1;
  std::thread other([&] {
    first = qv::ScrambleDraw();
    second = qv::ScrambleDraw();
  });
  other.join();
  EXPECT_EQ(first, 41);
  EXPECT_EQ(second, 18467);
  // this thread's state was not moved by the other thread's draws
  qv::ScrambleSeed(777);
  int mine = qv::ScrambleDraw();
  qv::ScrambleSeed(777);
  EXPECT_EQ(qv::ScrambleDraw(), mine);
}

TEST(Scramble, BytesAreXoredWithTheKeyCharacterOfEachDraw) {
  const char* key = qvtest::kTestScrambleKey;
  uint8_t data[5] = {0, 0, 0, 0, 0xFF};
  qv::ScrambleBytes(data, 5, 1, key);
  const int draws[] = {41, 18467, 6334, 26500, 19169};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(data[i], static_cast<uint8_t>(key[draws[i] % 46])) << i;
  EXPECT_EQ(data[4], static_cast<uint8_t>(0xFF ^ key[draws[4] % 46]));
  qv::ScrambleBytes(data, 5, 1, key);
  EXPECT_EQ(data[0], 0);
  EXPECT_EQ(data[4], 0xFF);
}

// The screen effects draw from the same state: after a scramble of n bytes
// the next draw is the seed's (n + 1)th.
TEST(Scramble, DrawsGoOnFromTheLastScrambledByte) {
  for (uint32_t size : {0u, 1u, 46u, 1000u, 200000u}) {  // the last as long as a save file's block
    qv::ScrambleSeed(12345);
    std::vector<uint8_t> expected(size, 0x5A);
    for (uint8_t& b : expected) b ^= static_cast<uint8_t>(qvtest::kTestScrambleKey[qv::ScrambleDraw() % 46]);
    const int next = qv::ScrambleDraw();
    std::vector<uint8_t> data(size, 0x5A);
    qv::ScrambleSeed(1);
    qv::ScrambleBytes(data.data(), size, 12345, qvtest::kTestScrambleKey);
    EXPECT_EQ(data, expected) << size;
    EXPECT_EQ(qv::ScrambleDraw(), next) << size;
  }
}

// A pack in a temporary folder seen as drive C:, opened with the test key.
class PackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ResetFsForTests();
    platform::MapDrive('C', dir.path);
    std::memcpy(qv::g_profile.scrambleKey, qvtest::kTestScrambleKey, 47);
    record = std::make_unique<qv::PackRecord>();
  }
  void TearDown() override {
    qv::PackClose(record.get());
    platform::ResetFsForTests();
  }
  void Write(const std::vector<std::pair<std::string, std::string>>& members, uint32_t seed = 12345) {
    qvtest::WritePackFiles(dir / "Pk", members, seed);
  }
  void Open() { qv::PackOpen(record.get(), "C:\\Pk.idx", "C:\\Pk.pak"); }
  // Reads name into a buffer of capacity bytes followed by guard bytes.
  int Read(const char* name, uint32_t capacity, std::string* out, int* entry) {
    std::vector<uint8_t> buffer(capacity + 64, 0xA5);
    int n = qv::PackRead(record.get(), name, buffer.data(), capacity, entry);
    for (size_t i = capacity; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], 0xA5) << "written past capacity at " << i;
    if (n > 0) out->assign(reinterpret_cast<char*>(buffer.data()), static_cast<size_t>(n));
    return n;
  }

  TempDir dir;
  std::unique_ptr<qv::PackRecord> record;
};

TEST_F(PackTest, OpenUnscramblesTheIndexWithTheSeedAtTheEnd) {
  Write({{"ONE.BMP", "first member"}, {"two.gr", std::string(3000, 'x')}, {"Three.wav", ""}}, 0xC0FFEE01u);
  std::string indexFile = qvtest::ReadFile(dir / "Pk.idx");
  ASSERT_EQ(indexFile.size(), 280004u);
  EXPECT_EQ(static_cast<uint8_t>(indexFile[280000]), 0x01);
  EXPECT_EQ(static_cast<uint8_t>(indexFile[280003]), 0xC0);
  EXPECT_NE(indexFile.compare(0, 7, "ONE.BMP"), 0) << "the index on disk is scrambled";
  Open();
  ASSERT_NE(record->data, platform::kInvalidFile);
  EXPECT_STREQ(record->index[0].name, "ONE.BMP");
  EXPECT_EQ(record->index[0].offset, 0u);
  EXPECT_EQ(record->index[0].size, 12u);
  EXPECT_STREQ(record->index[1].name, "two.gr");
  EXPECT_EQ(record->index[1].offset, 12u);
  EXPECT_EQ(record->index[1].size, 3000u);
  EXPECT_STREQ(record->index[2].name, "Three.wav");
  EXPECT_EQ(record->index[2].offset, 3012u);
  EXPECT_EQ(record->index[3].name[0], '\0');
  EXPECT_EQ(record->index[9999].name[0], '\0');
}

TEST_F(PackTest, LookupTakesTheFirstEntryBeginningWithTheNameInEitherCase) {
  Write({{"XY.BMP", "xy"}, {"ABC.BMP", "abc"}, {"abd.bmp", "abd"}, {"bg10.bmp", "bg10"}, {"BG1.BMP", "bg1"}});
  Open();
  struct Case {
    const char* name;
    int entry;
  } cases[] = {
      {"ab", 1},      {"AB", 1}, {"abc.bmp", 1},   {"ABD", 2},  {"aBd.BmP", 2},    {"bg1", 3}, {"bg1.bmp", 4},
      {"BG1.bmp", 4}, {"", 0},   {"abc.bmpx", -1}, {"abe", -1}, {"xy.bmp.gr", -1}, {"X", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(qv::PackFindEntry(record.get(), c.name), c.entry) << c.name;
}

TEST_F(PackTest, ReadGivesTheMemberAndItsEntryNumber) {
  std::string big(70000, '\0');
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 + i / 300);
  Write({{"XY.BMP", "xy"}, {"ABC.BMP", big}, {"empty", ""}});
  Open();
  BoxCapture boxes;
  std::string got;
  int entry = -5;
  EXPECT_EQ(Read("ab", 70000, &got, &entry), 70000);
  EXPECT_EQ(entry, 1);
  EXPECT_EQ(got, big);
  EXPECT_EQ(Read("xy.bmp", 2, &got, &entry), 2);
  EXPECT_EQ(got, "xy");
  EXPECT_EQ(entry, 0);
  EXPECT_EQ(Read("EMPTY", 0, &got, &entry), 0);
  EXPECT_EQ(entry, 2);
  EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(PackTest, MissingNameIsMinusOneWithoutAMessage) {
  Write({{"ABC.BMP", "abc"}});
  Open();
  BoxCapture boxes;
  std::string got;
  int entry = -5;
  EXPECT_EQ(Read("abd", 100, &got, &entry), -1);
  EXPECT_EQ(entry, -5);
  EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(PackTest, MissingDataFileFailsEachReadWithTheMembersName) {
  Write({{"ABC.BMP", "abc"}});
  std::remove((dir / "Pk.pak").c_str());
  Open();
  EXPECT_STREQ(record->index[0].name, "ABC.BMP") << "the index is read although the data file is missing";
  BoxCapture boxes;
  std::string got;
  int entry = -5;
  EXPECT_EQ(Read("abc", 100, &got, &entry), -1);
  EXPECT_EQ(entry, 0);
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.titles[0], "エラー");
  EXPECT_EQ(boxes.texts[0], "パックデータ内の abc ファイルポインタ移動時に\nエラーが発生しました");
}

TEST_F(PackTest, MemberLargerThanTheCapacityIsAReadErrorAndWritesNothingPastIt) {
  Write({{"ABC.BMP", std::string(5000, 'q')}});
  Open();
  BoxCapture boxes;
  std::string got;
  int entry = -5;
  EXPECT_EQ(Read("ABC.BMP", 4999, &got, &entry), -1);
  EXPECT_EQ(entry, 0);
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], "パックデータ内の ABC.BMP 読み込み時に\nエラーが発生しました");
}

TEST_F(PackTest, DataFileShorterThanTheEntryIsAReadError) {
  Write({{"A.BMP", "aaaa"}, {"B.BMP", std::string(1000, 'b')}});
  std::string data = qvtest::ReadFile(dir / "Pk.pak");
  qvtest::WriteFile(dir / "Pk.pak", data.substr(0, 600));
  Open();
  BoxCapture boxes;
  std::string got;
  int entry = -5;
  EXPECT_EQ(Read("b.bmp", 1000, &got, &entry), -1);
  EXPECT_EQ(entry, 1);
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], "パックデータ内の b.bmp 読み込み時に\nエラーが発生しました");
  EXPECT_EQ(Read("a.bmp", 1000, &got, &entry), 4) << "members that are whole still read";
}

TEST_F(PackTest, MissingOrShortIndexLeavesTheInvalidHandleAndTheOldIndex) {
  std::strcpy(record->index[0].name, "KEPT");
  record->index[0].size = 99;
  Open();  // nothing written yet
  EXPECT_EQ(record->data, platform::kInvalidFile);
  EXPECT_STREQ(record->index[0].name, "KEPT");

  Write({{"ABC.BMP", "abc"}});
  std::string index = qvtest::ReadFile(dir / "Pk.idx");
  for (size_t cut : {280003u, 280000u, 28u, 0u}) {
    qvtest::WriteFile(dir / "Pk.idx", index.substr(0, cut));
    Open();
    EXPECT_EQ(record->data, platform::kInvalidFile) << cut;
    EXPECT_STREQ(record->index[0].name, "KEPT") << cut;
    EXPECT_EQ(record->index[0].size, 99u) << cut;
  }
}

TEST_F(PackTest, CloseReleasesTheDataFileOnce) {
  Write({{"ABC.BMP", "abc"}});
  Open();
  ASSERT_NE(record->data, platform::kInvalidFile);
  EXPECT_EQ(qv::PackClose(record.get()), 1);
  EXPECT_EQ(record->data, platform::kInvalidFile);
  EXPECT_EQ(qv::PackClose(record.get()), 1);
}

TEST_F(PackTest, WrittenPacksOpenAndReadBack) {
  std::string pic(123457, '\0');
  for (size_t i = 0; i < pic.size(); ++i) pic[i] = static_cast<char>((i * 2654435761u) >> 13);
  std::vector<qv::PackMember> members = {
      {"bg01.bmp", reinterpret_cast<const uint8_t*>(pic.data()), static_cast<uint32_t>(pic.size())},
      {"V0001.wav", reinterpret_cast<const uint8_t*>("RIFF"), 4},
      {"nothing", nullptr, 0},
  };
  ASSERT_TRUE(qv::PackWrite((dir / "Pk.idx").c_str(), (dir / "Pk.pak").c_str(), members.data(), 3, 99,
                            qvtest::kTestScrambleKey));
  // the same bytes as the format's own writer gives
  std::string ours = qvtest::ReadFile(dir / "Pk.idx");
  qvtest::WritePackFiles(dir / "Ref", {{"bg01.bmp", pic}, {"V0001.wav", "RIFF"}, {"nothing", ""}}, 99);
  EXPECT_EQ(ours, qvtest::ReadFile(dir / "Ref.idx"));
  EXPECT_EQ(qvtest::ReadFile(dir / "Pk.pak"), qvtest::ReadFile(dir / "Ref.pak"));
  Open();
  std::string got;
  int entry = -1;
  EXPECT_EQ(Read("BG01.BMP", 2000000, &got, &entry), 123457);
  EXPECT_EQ(got, pic);
  EXPECT_EQ(Read("v0001", 10, &got, &entry), 4);
  EXPECT_EQ(got, "RIFF");
  EXPECT_EQ(entry, 1);
}

TEST_F(PackTest, WriteRefusesMembersThatCouldNeverBeFound) {
  const uint8_t byte = 1;
  struct Case {
    std::vector<const char*> names;
    bool ok;
  } cases[] = {
      {{"A.BMP", "A.BMPX"}, true},        // the longer name is still found after the shorter one
      {{"A.BMPX", "a.bmp"}, false},       // "a.bmp" would always find "A.BMPX"
      {{"SAME.GR", "same.gr"}, false},    // a duplicate in another case
      {{""}, false},                      // an empty name
      {{"ABCDEFGHIJKLMNOPQRS"}, true},    // 19 characters
      {{"ABCDEFGHIJKLMNOPQRST"}, false},  // 20 characters leave no room for the NUL
  };
  for (const Case& c : cases) {
    std::vector<qv::PackMember> members;
    for (const char* n : c.names) members.push_back({n, &byte, 1});
    EXPECT_EQ(qv::PackWrite((dir / "W.idx").c_str(), (dir / "W.pak").c_str(), members.data(),
                            static_cast<int>(members.size()), 1, qvtest::kTestScrambleKey),
              c.ok)
        << c.names.back();
  }
  EXPECT_FALSE(
      qv::PackWrite((dir / "W.idx").c_str(), (dir / "W.pak").c_str(), nullptr, 10001, 1, qvtest::kTestScrambleKey));
}

}  // namespace
