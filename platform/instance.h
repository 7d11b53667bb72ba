// A named lock per user that marks the running copy of the game.
#pragma once

namespace platform {

// Takes the lock called name and holds it for the rest of the process.
// Returns 1 when taken, 0 when another process holds it or it cannot be made.
int AcquireSingleInstance(const char* name);

}  // namespace platform
