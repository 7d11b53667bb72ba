// The uninstaller (`qv --uninstall`): removes what the install recorded
// (the copied files, the launcher entries, the folders it made once they are
// empty) and the registry entries command 97 wrote; the player's saved games
// only when asked to.
#pragma once
#include <string>

namespace qv {

enum class SavesChoice { kAsk, kKeep, kRemove };

struct UninstallChoices {
  bool assumeYes = false;  // no question whether to uninstall at all
  SavesChoice saves = SavesChoice::kAsk;
};

struct UninstallIo {
  // A yes-or-no question; answers fallback when nobody can be asked.
  bool (*ask)(const std::string& question, bool fallback);
  void (*say)(const std::string& line);
};

// 0 when the game was removed, 1 when there was nothing to remove or the
// player declined, 2 when something recorded could not be removed.
int Uninstall(const UninstallChoices& choices, const UninstallIo& io);

}  // namespace qv
