// The player's settings file, one per user and game, beside nothing of the
// game's own: "<config folder>/<game title>.toml". It holds what the
// original never had (volumes, auto mode's speed, the window's size, scaling
// and place); the original's own settings stay in the save file.
#pragma once
#include <string>

#include "engine/core/player_settings.h"

namespace qv {

// The file's text, and back: false with the reason when the text is not a
// settings file (bad TOML, a key of the wrong kind or out of its range).
// Keys it does not know are left alone; missing ones keep their defaults.
std::string FormatPlayerSettings(const PlayerSettings& s);
bool ParsePlayerSettings(const std::string& text, PlayerSettings* out, std::string* why);

enum class SettingsRead { kRead, kMissing, kDamaged };
// Reads the file at hostPath. Missing: the defaults. Damaged: it is moved
// aside to hostPath + ".damaged" (aside says where) and the defaults used.
SettingsRead ReadPlayerSettingsFile(const std::string& hostPath, PlayerSettings* out, std::string* why,
                                    std::string* aside);
// Writes it whole, atomically; false with the reason.
bool WritePlayerSettingsFile(const std::string& hostPath, const PlayerSettings& s, std::string* why);

// Where this game's file lives: "" when the settings are not kept (no
// config folder; headless without XDG_CONFIG_HOME, which keeps the tests
// and the runner away from the player's own settings).
std::string PlayerSettingsPath(const char* sjisTitle, bool headless);

// The running game's file (set at start-up; "" keeps nothing), and writing
// the settings there: a failure is told on stderr and in a notice; 0.
void SetPlayerSettingsFile(const std::string& hostPath);
std::string PlayerSettingsFile();
int StorePlayerSettings(const PlayerSettings& s);

}  // namespace qv
