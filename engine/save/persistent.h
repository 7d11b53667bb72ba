// The save file "QVSave.dat": a 128-byte header, the scrambled persistent
// block and the seed byte, in the working folder.
#pragma once
#include <cstdint>

#include "engine/save/records.h"

namespace qv {

constexpr uint32_t kSaveHeaderSize = 128;
constexpr uint32_t kSaveFileSize = kSaveHeaderSize + sizeof(PersistentState) + 1;  // 1,291,961

int LoadPersistentState(uint32_t window);
int WritePersistentState();
// check value := 3 * (wrapping sum of G0..G799)
int32_t CheckValueOf(const PersistentState& state);
void RecomputeCheckValue();  // of g_persist
// The defaults of a new file, into the block (and the stopped music states into the live game state).
void SetPersistentDefaults();

}  // namespace qv
