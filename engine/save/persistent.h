// The save file "QVSave.dat": a 128-byte header, the scrambled persistent
// block and the seed byte, in the working folder (for a game run from a
// disc, in the save folder start-up chose).
#pragma once
#include <cstdint>
#include <string>

#include "engine/save/records.h"

namespace qv {

constexpr uint32_t kSaveHeaderSize = 128;
constexpr uint32_t kSaveFileSize = kSaveHeaderSize + sizeof(PersistentState) + 1;  // 1,291,961

int LoadPersistentState(uint32_t window);
int WritePersistentState();
// Called while the interpreter waits for the player: when the block has
// changed and a minute has passed since the last write, it is written as the
// exit write would write it, so a crash keeps that progress. The encoding and
// the disk work run on a thread of their own; the wait goes on unchanged.
void WriteProgressIfDue();
// How long from now WriteProgressIfDue will certainly do nothing (0: it may
// act now; 0xFFFFFFFF: until the file is written otherwise), so that a wait
// that sleeps through its idle passes still looks when it would have.
uint32_t MsUntilProgressLook();
constexpr uint32_t kProgressWriteIntervalMs = 60000;
// Returns once a progress write under way has ended (every write waits for it too).
void WaitForProgressWrite();
// Writes data to tempName, flushed, then renames it over name: a crash leaves
// the old file or the new one, never half of one. 1 on success.
int WriteFileSafely(const char* name, const char* tempName, const uint8_t* data, uint32_t size);
// A save file's path: in the save folder (g_paths.saveFolder), which is the
// working folder unless the game runs from a disc.
std::string SaveFilePath(const char* name);
// check value := 3 * (wrapping sum of G0..G799)
int32_t CheckValueOf(const PersistentState& state);
void RecomputeCheckValue();  // of g_persist
// The defaults of a new file, into the block (and the stopped music states into the live game state).
void SetPersistentDefaults();

}  // namespace qv
