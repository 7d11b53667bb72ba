// The wait after each message: until the player clicks (or, when skipping
// is allowed, while Ctrl is held or skip mode is on). The in-game menu, the
// history view and the hotkeys arrive with the full message wait.
#pragma once
#include <cstdint>

namespace qv {

// Non-zero to go on; 0 when the engine is quitting.
int MessageWait(uint32_t window, int skipAllowed);

// The message number the next wait reports to the headless runner.
void SetWaitMessageNumber(int32_t number);

}  // namespace qv
