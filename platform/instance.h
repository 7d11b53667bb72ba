// A named lock per user and installation that marks the running copy of the
// game: two copies may run side by side only from different installations.
#pragma once
#include <string>

namespace platform {

// Takes the lock called name for the installation in hostFolder (the working
// folder, which the save file belongs to) and holds it for the rest of the
// process. Returns 1 when taken; 0 when another process holds it or it cannot
// be made, with *why saying which (one line, UTF-8).
int AcquireSingleInstance(const char* name, const std::string& hostFolder, std::string* why);
// Gives the lock up before this process starts the game it installed.
void ReleaseSingleInstance();

}  // namespace platform
