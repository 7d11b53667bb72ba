// Bringing a saved game back: the slot replaces the running game and the
// screen, the font, the music and the script position are rebuilt from it.
#pragma once

#include "engine/save/records.h"

namespace qv {

// Replaces the running game by save slot k (0-11). A slot comes from the save
// file: names and numbers it holds that no loader accepts get that loader's
// message, and nothing is read past a field. Returns 1 (0 for no slot index).
int RestoreGameState(int k);
// The same from any record (the quick slot's); its font record is updated to
// the font made for it.
void RestoreGameStateFrom(GameState& record);

// What the load dialog does with a slot in use: restores it and restarts the
// play timer. Returns the dialog result for a load (255), or 0 for a free slot.
int LoadSlot(int k);

}  // namespace qv
