// Where the player's own files for a game live on this machine (the
// settings file), and how they are written so that a crash or a full disk
// never leaves half of one.
#pragma once
#include <string>

namespace platform {

// $XDG_CONFIG_HOME/qv, else ~/.config/qv; "" when there is neither. With
// onlyWhenNamed, "" unless XDG_CONFIG_HOME itself is set (the headless
// runner never touches the player's own settings).
std::string PlayerConfigFolder(bool onlyWhenNamed);
// A title as a file name, safe in any folder: path separators and control
// characters become '_'; an empty title, "." and ".." are "qv".
std::string SafeFileStem(const std::string& titleUtf8);
// Writes the file beside itself (name.tmp), flushed to the disk, then
// renames it over the old one; makes the folder when missing. False, with
// the reason, when it cannot; the old file is then as it was.
bool WriteHostFileSafely(const std::string& hostPath, const std::string& bytes, std::string* why);
// Moves a file aside to hostPath + suffix (replacing an older one there);
// the new name, or "" when it could not be moved.
std::string MoveFileAside(const std::string& hostPath, const char* suffix);

}  // namespace platform
