// The save file's bytes: a 128-byte header text, the persistent block
// scrambled with the product key, and the seed byte. Pure functions over
// memory, shared by the engine's file path and the tools.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/save/persistent.h"
#include "engine/save/records.h"

namespace qv {

constexpr uint32_t kSaveBlockOffset = kSaveHeaderSize;
constexpr uint32_t kSaveSeedOffset = kSaveHeaderSize + sizeof(PersistentState);
constexpr int kSaveSeedCount = 255;  // seeds are 0..254

extern const char kSaveHeaderText[];

// The generator's seed for a seed byte: the byte read as signed 8-bit and
// sign-extended (seed byte 200 gives 0xFFFFFFC8).
uint32_t SaveSeedValue(uint8_t seedByte);

// Scrambles (or unscrambles: the operation is its own inverse) a block image.
void ScrambleSaveBlock(uint8_t* block, uint32_t size, uint8_t seedByte, const char* key46);

// Fills image (kSaveFileSize bytes) with the file for state and seedByte.
void EncodeSaveImage(const PersistentState& state, uint8_t seedByte, const char* key46, uint8_t* image);
// Unscrambles the block of image in place. 0 when size is not kSaveFileSize.
int UnscrambleSaveImage(uint8_t* image, size_t size, const char* key46);

// Convenience forms for tools and tests.
std::vector<uint8_t> EncodeSaveFile(const PersistentState& state, uint8_t seedByte, const char* key46);
// false when the data is not a save file (wrong size); the seed byte is returned in seedByte.
bool DecodeSaveFile(const std::vector<uint8_t>& data, const char* key46, PersistentState* out, uint8_t* seedByte);

// The quick slot's file: a 16-byte header text, one game-state record
// scrambled as the save file's block is, and its seed byte.
constexpr uint32_t kQuickHeaderSize = 16;
constexpr uint32_t kQuickFileSize = kQuickHeaderSize + sizeof(GameState) + 1;
std::vector<uint8_t> EncodeQuickSave(const GameState& state, uint8_t seedByte, const char* key46);
// false when the data is not a quick save (wrong size or header).
bool DecodeQuickSave(const std::vector<uint8_t>& data, const char* key46, GameState* out);

}  // namespace qv
