// The quick slot: one game-state record with its save time, in a file of its
// own beside the save file ("QVQuick.dat"), scrambled as the save file's block
// is. The save file and what the scripts see are never touched.
#pragma once

#include "engine/save/records.h"

namespace qv {

constexpr char kQuickSaveFileName[] = "QVQuick.dat";

// Copies the live game state, stamped with the local time, into the quick
// file. 1 on success.
int WriteQuickSave();
// The quick file's record into out; 0 when there is none or it is not one.
int ReadQuickSave(GameState* out);

}  // namespace qv
