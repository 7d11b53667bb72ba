#include "engine/save/save_codec.h"

#include <cstring>

#include "engine/archive/scramble.h"

namespace qv {

const char kSaveHeaderText[] = "[Z]ealous [E]vent [M]arkup [I]nterpreter Z.E.M.I Ver 0.5";
static_assert(sizeof kSaveHeaderText <= kSaveHeaderSize);
static_assert(kSaveFileSize == 1291961);

uint32_t SaveSeedValue(uint8_t seedByte) {
  return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(seedByte)));
}

void ScrambleSaveBlock(uint8_t* block, uint32_t size, uint8_t seedByte, const char* key46) {
  ScrambleBytes(block, size, SaveSeedValue(seedByte), key46);
}

void EncodeSaveImage(const PersistentState& state, uint8_t seedByte, const char* key46, uint8_t* image) {
  std::memset(image, 0, kSaveHeaderSize);
  std::memcpy(image, kSaveHeaderText, sizeof kSaveHeaderText);
  std::memcpy(image + kSaveBlockOffset, &state, sizeof state);
  ScrambleSaveBlock(image + kSaveBlockOffset, sizeof state, seedByte, key46);
  image[kSaveSeedOffset] = seedByte;
}

int UnscrambleSaveImage(uint8_t* image, size_t size, const char* key46) {
  if (size != kSaveFileSize) return 0;
  ScrambleSaveBlock(image + kSaveBlockOffset, sizeof(PersistentState), image[kSaveSeedOffset], key46);
  return 1;
}

std::vector<uint8_t> EncodeSaveFile(const PersistentState& state, uint8_t seedByte, const char* key46) {
  std::vector<uint8_t> image(kSaveFileSize);
  EncodeSaveImage(state, seedByte, key46, image.data());
  return image;
}

bool DecodeSaveFile(const std::vector<uint8_t>& data, const char* key46, PersistentState* out, uint8_t* seedByte) {
  if (data.size() != kSaveFileSize) return false;
  std::vector<uint8_t> image(data);
  UnscrambleSaveImage(image.data(), image.size(), key46);
  std::memcpy(out, image.data() + kSaveBlockOffset, sizeof *out);
  if (seedByte) *seedByte = data[kSaveSeedOffset];
  return true;
}

const char kQuickHeaderText[] = "QV quick save 1";
static_assert(sizeof kQuickHeaderText == kQuickHeaderSize);

std::vector<uint8_t> EncodeQuickSave(const GameState& state, uint8_t seedByte, const char* key46) {
  std::vector<uint8_t> image(kQuickFileSize);
  std::memcpy(image.data(), kQuickHeaderText, kQuickHeaderSize);
  std::memcpy(image.data() + kQuickHeaderSize, &state, sizeof state);
  ScrambleSaveBlock(image.data() + kQuickHeaderSize, sizeof state, seedByte, key46);
  image[kQuickFileSize - 1] = seedByte;
  return image;
}

bool DecodeQuickSave(const std::vector<uint8_t>& data, const char* key46, GameState* out) {
  if (data.size() != kQuickFileSize || std::memcmp(data.data(), kQuickHeaderText, kQuickHeaderSize) != 0)
    return false;
  std::vector<uint8_t> block(data.begin() + kQuickHeaderSize, data.end() - 1);
  ScrambleSaveBlock(block.data(), sizeof *out, data.back(), key46);
  std::memcpy(out, block.data(), sizeof *out);
  return true;
}

}  // namespace qv
