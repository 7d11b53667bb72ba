// Going back to the title from the in-game menu: asks first, then loads the
// first scenario and jumps to the title label ("SELECT-MEM" during a scene replay).
#pragma once

namespace qv {

// 1 when the player agreed and the script position was set (or the label
// was missing, after its message); 0 when the player cancelled.
int AskReturnToTitle();

}  // namespace qv
