#include "engine/shell/player_setup.h"

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/player_settings.h"
#include "engine/core/process.h"
#include "engine/core/product.h"
#include "engine/save/player_settings_file.h"
#include "platform/fs.h"
#include "platform/window.h"
#include "platform/window_icon.h"

namespace qv {

namespace {
PlayerSettings g_stored;  // what the file holds (main thread)

// The drives kept in the settings come after those of the command line and
// the game's own: a letter already mapped, or C:, which start-up has used
// before the settings could be read, stays as it is.
void MapSettingsDrives(const PlayerSettings& s) {
  for (const auto& [letter, text] : s.drives) {
    std::string why;
    if (letter == 'C') {
      why = "C: is the engine's own disk; qv --drive C=PATH maps it";
    } else if (platform::QueryDriveType(letter) != platform::DriveType::kNone) {
      continue;
    } else {
      char parsed = 0;
      platform::DriveMapping mapping;
      if (platform::ParseDriveOption(std::string(1, letter) + "=" + text, &parsed, &mapping, &why) &&
          platform::MapDrive(letter, mapping, &why))
        continue;
    }
    std::fprintf(stderr, "qv: the settings' drive %c: is not mapped: %s\n", letter, why.c_str());
    platform::ShowNotice("A drive in the settings could not be mapped");
  }
}
}  // namespace

void StartPlayerSettings() {
  std::string path = PlayerSettingsPath(g_profile.title, g_options.headless);
  SetPlayerSettingsFile(path);
  PlayerSettings s;
  if (!path.empty()) {
    std::string why, aside;
    if (ReadPlayerSettingsFile(path, &s, &why, &aside) == SettingsRead::kDamaged) {
      std::fprintf(stderr, "qv: the settings file %s is damaged (%s); it is kept as %s and the defaults are used\n",
                   path.c_str(), why.c_str(), aside.empty() ? "it was" : aside.c_str());
      platform::ShowNotice("The settings file was damaged: the defaults are used");
    }
  }
  g_stored = s;
  MapSettingsDrives(s);
  ApplyPlayerSettings(s, true);
}

void EndPlayerSettings() {
  std::string path = PlayerSettingsFile();
  if (path.empty()) return;
  PlayerSettings s = CurrentPlayerSettings();
  platform::WindowPlace place = platform::CurrentWindowPlace();
  if (place.known) s.place = place;
  if (s == g_stored) return;
  if (StorePlayerSettings(s)) g_stored = s;
}

void SetGameIcon() {
  if (!g_profile.icon[0]) return;
  std::vector<uint32_t> argb;
  int w = 0, h = 0;
  std::string why;
  if (!platform::ReadIconPng(g_profile.icon, &argb, &w, &h, &why)) {
    std::fprintf(stderr, "qv: the window has no icon: %s\n", why.c_str());
    return;
  }
  platform::SetWindowIcon(argb, w, h);
}

}  // namespace qv
