// Shortcuts as the desktop knows them: a freedesktop launcher entry (a
// ".desktop" file) stands in for each link file the install makes.
#pragma once
#include <string>
#include <vector>

namespace qv {

// The program line that starts target: this engine on the game in target's
// folder, or this engine's uninstaller for the uninstaller's stand-in.
std::vector<std::string> TargetCommand(const char* windowsTarget);

// Exec and string values as the entry format quotes them.
std::string QuoteExecArgument(const std::string& argument);
std::string EscapeEntryString(const std::string& value);

// Writes the entry for linkPath (its ".lnk" ending becomes ".desktop"); the
// entry's name is the link's file name. Arguments and the show command have
// no place in an entry. Returns 1 when saved, 0 otherwise.
int CreateShortcut(const char* target, const char* arguments, const char* workingFolder, int showCommand,
                   const char* linkPath);

}  // namespace qv
