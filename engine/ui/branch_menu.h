// Branch menus: the choices that command 44 defined, as pictures (kind 0) or
// as text (kind 2), picked with the mouse or the arrow keys and Enter, with
// the in-game menu's reduced actions available meanwhile.
#pragma once
#include <cstdint>

namespace qv {

enum BranchMenuKind : int { kMenuPictures = 0, kMenuTexts = 2 };
constexpr int kMenuGameLoaded = -1;  // a saved game was loaded from the menu
constexpr int kMenuAbandoned = 255;  // back to the title, or the engine is quitting

// The chosen entry's index 0-9, or one of the two results above (0 when the
// engine quits while the message window is hidden).
int BranchMenu(uint32_t window, int kind);

// The keyboard cursor's next place among the defined entries: step +1 (Down)
// or -1 (Up) from cursor (-1: none yet). Entries that are not defined are
// skipped; at either end the cursor stays.
int MoveMenuCursor(int cursor, int step);

}  // namespace qv
