// What the save file tests share: a working folder with the test key, block
// patterns, and an independent copy of the scramble generator.
#pragma once
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/process.h"
#include "engine/core/product.h"
#include "engine/save/persistent.h"
#include "engine/save/records.h"
#include "engine/save/save_codec.h"
#include "engine/save/settings.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/fs.h"
#include "tests/support/support.h"

namespace savetest {

using qv::PersistentState;
using qvtest::json;

constexpr size_t kFileSize = 1291961;
constexpr size_t kBlockSize = 1291832;
const char kHeader[] = "[Z]ealous [E]vent [M]arkup [I]nterpreter Z.E.M.I Ver 0.5";

// The generator written out again, so the expected bytes do not come from the engine.
struct TestLcg {
  uint32_t state;
  int Draw() {
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7FFF);
  }
};

inline std::vector<uint8_t> ExpectedFile(const uint8_t* block, uint8_t seedByte, uint32_t generatorStart) {
  std::vector<uint8_t> out(kFileSize, 0);
  std::memcpy(out.data(), kHeader, std::strlen(kHeader));
  TestLcg lcg{generatorStart};
  for (size_t i = 0; i < kBlockSize; ++i)
    out[128 + i] = block[i] ^ static_cast<uint8_t>(qvtest::kTestScrambleKey[lcg.Draw() % 46]);
  out[kFileSize - 1] = seedByte;
  return out;
}

inline std::unique_ptr<PersistentState> NewState() {
  auto s = std::make_unique<PersistentState>();
  std::memset(s.get(), 0, sizeof *s);
  return s;
}

// A block where every byte matters: a pattern over the whole of it.
inline std::unique_ptr<PersistentState> PatternState() {
  auto s = NewState();
  uint8_t* bytes = reinterpret_cast<uint8_t*>(s.get());
  uint32_t x = 2463534242u;
  for (size_t i = 0; i < sizeof *s; ++i) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    bytes[i] = static_cast<uint8_t>(x);
  }
  return s;
}

// The pattern with a setting the engine can use in each setting field, so
// that it comes back from a file byte for byte.
inline std::unique_ptr<PersistentState> PatternStateWithUsableSettings() {
  auto s = PatternState();
  for (int i = 0; i < qv::kSettingCount; ++i) qv::SetSetting(s.get(), i, qv::kSettingFields[i].allowed[1]);
  return s;
}

inline std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }
inline std::string AsString(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

inline bool SameBlock(const PersistentState& a, const PersistentState& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class SaveFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ResetFsForTests();
    platform::ResetClockForTests();
    platform::SetWorkingFolder(dir.path);
    std::memcpy(qv::g_profile.scrambleKey, qvtest::kTestScrambleKey, 47);
    std::memset(&qv::g_persist, 0, sizeof qv::g_persist);
    std::memset(&qv::g_game, 0, sizeof qv::g_game);
  }
  void TearDown() override {
    platform::ResetClockForTests();
    platform::ResetFsForTests();
  }
  std::string SavePath() const { return dir / "QVSave.dat"; }
  bool Exists(const std::string& name) const {
    struct stat st;
    return ::stat((dir / name).c_str(), &st) == 0;
  }
  // Writes g_persist with the seed the clock gives: Now() % 255.
  int WriteWithSeed(uint8_t seed) {
    platform::UseSimulatedClock(seed + 255u * 1000u);
    int result = qv::WritePersistentState();
    platform::ResetClockForTests();
    return result;
  }
  void WriteValidFile(const PersistentState& s, uint8_t seed) {
    qvtest::WriteFile(SavePath(), AsString(qv::EncodeSaveFile(s, seed, qvtest::kTestScrambleKey)));
  }

  qvtest::TempDir dir;
  qvtest::BoxCapture boxes;
};

}  // namespace savetest
