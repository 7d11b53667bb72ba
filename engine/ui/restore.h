// Bringing a saved game back: the slot replaces the running game and the
// screen, the font, the music and the script position are rebuilt from it.
#pragma once

namespace qv {

// Replaces the running game by save slot k (0-11). A slot comes from the save
// file: names and numbers it holds that no loader accepts get that loader's
// message, and nothing is read past a field. Returns 1 (0 for no slot index).
int RestoreGameState(int k);

// What the load dialog does with a slot in use: restores it and restarts the
// play timer. Returns the dialog result for a load (255), or 0 for a free slot.
int LoadSlot(int k);

}  // namespace qv
