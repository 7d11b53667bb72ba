#include "engine/save/quick_save.h"

#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/product.h"
#include "engine/save/persistent.h"
#include "engine/save/save_codec.h"
#include "engine/save/slots.h"
#include "platform/clock.h"
#include "platform/fs.h"

namespace qv {

namespace {

constexpr char kQuickTempFileName[] = "QVQuick.dat.tmp";

std::vector<uint8_t> ReadWholeQuickFile() {
  platform::FileHandle h = platform::FileOpen(SaveFilePath(kQuickSaveFileName).c_str(), platform::kRead, platform::kOpenExisting);
  if (h == platform::kInvalidFile) return {};
  std::vector<uint8_t> data;
  if (platform::FileSize(h) == kQuickFileSize) {
    data.resize(kQuickFileSize);
    uint32_t read = 0;
    if (!platform::FileRead(h, data.data(), kQuickFileSize, &read) || read != kQuickFileSize) data.clear();
  }
  platform::FileClose(h);
  return data;
}

}  // namespace

int WriteQuickSave() {
  auto state = std::make_unique<GameState>();
  std::memcpy(state.get(), &g_game, sizeof *state);
  state->saveTime = LocalSaveTime();
  state->inUse = 1;
  uint8_t seed = static_cast<uint8_t>(platform::Now() % kSaveSeedCount);
  std::vector<uint8_t> image = EncodeQuickSave(*state, seed, g_profile.scrambleKey);
  return WriteFileSafely(SaveFilePath(kQuickSaveFileName).c_str(), SaveFilePath(kQuickTempFileName).c_str(),
                         image.data(), kQuickFileSize);
}

int ReadQuickSave(GameState* out) {
  std::vector<uint8_t> data = ReadWholeQuickFile();
  return !data.empty() && DecodeQuickSave(data, g_profile.scrambleKey, out) && out->inUse == 1;
}

}  // namespace qv
