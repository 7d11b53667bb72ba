// The settings file is the player's, and may be edited by hand: toml++ does
// the parsing, and every value is checked before it is taken.
#include "engine/save/player_settings_file.h"

#include <cctype>
#include <cstdio>
#include <mutex>
#include <sstream>
#include <toml++/toml.h>

#include "platform/codepage.h"
#include "platform/fs.h"
#include "platform/player_files.h"
#include "platform/window.h"

namespace qv {

namespace {

struct Bad {
  std::string why;
};

int IntIn(const toml::table& t, const char* section, const char* key, int lo, int hi, int fallback) {
  const toml::node* n = t.get(key);
  if (!n) return fallback;
  std::optional<int64_t> v = n->value_exact<int64_t>();
  if (!v || *v < lo || *v > hi)
    throw Bad{std::string(section) + "." + key + " must be an integer " + std::to_string(lo) + ".." + std::to_string(hi)};
  return static_cast<int>(*v);
}

template <typename T>
T Word(const toml::table& t, const char* section, const char* key, T fallback, bool (*parse)(const char*, T*),
       const char* words) {
  const toml::node* n = t.get(key);
  if (!n) return fallback;
  std::optional<std::string> v = n->value_exact<std::string>();
  T out;
  if (!v || !parse(v->c_str(), &out)) throw Bad{std::string(section) + "." + key + " must be one of " + words};
  return out;
}

const toml::table& Section(const toml::table& root, const char* name) {
  static const toml::table kEmpty;
  const toml::node* n = root.get(name);
  if (!n) return kEmpty;
  if (!n->is_table()) throw Bad{std::string("[") + name + "] must be a table"};
  return *n->as_table();
}

std::mutex g_fileMutex;  // the path, and one write at a time
std::string g_file;

constexpr int kPlaceLimit = 100000;  // a desktop coordinate no screen reaches

void ReadPlace(const toml::table& w, platform::WindowPlace* place) {
  bool any = w.contains("x") || w.contains("y") || w.contains("width") || w.contains("height");
  if (!any) return;
  if (!(w.contains("x") && w.contains("y") && w.contains("width") && w.contains("height")))
    throw Bad{"window: x, y, width and height go together"};
  place->x = IntIn(w, "window", "x", -kPlaceLimit, kPlaceLimit, 0);
  place->y = IntIn(w, "window", "y", -kPlaceLimit, kPlaceLimit, 0);
  place->w = IntIn(w, "window", "width", 1, kPlaceLimit, 1);
  place->h = IntIn(w, "window", "height", 1, kPlaceLimit, 1);
  place->known = true;
}

// Only the form is checked here: whether the path is there and what it holds
// is seen when the drive is mapped, so a disc not at hand spoils no setting.
void ReadDrives(const toml::table& root, std::map<char, std::string>* drives) {
  for (const auto& [key, node] : Section(root, "drives")) {
    const std::string name(key.str());
    if (name.size() != 1 || !std::isalpha(static_cast<unsigned char>(name[0])))
      throw Bad{"drives." + name + ": a drive is named by its letter"};
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    std::optional<std::string> v = node.value_exact<std::string>();
    if (!v || v->empty()) throw Bad{"drives." + name + " must be a text: PATH[,cdrom|,fixed][,label=TEXT]"};
    if (!drives->emplace(letter, *v).second) throw Bad{"drives." + name + ": the drive is given twice"};
  }
}

}  // namespace

std::string FormatPlayerSettings(const PlayerSettings& s) {
  toml::table sound{{"music", s.musicVolume}, {"voice", s.voiceVolume}, {"movie", s.movieVolume}};
  toml::table automode{{"speed", s.autoSpeed}};
  toml::table window{{"size", platform::WindowScaleName(s.windowSize)},
                     {"fullscreen_scaling", platform::ScaleFilterName(s.fullScreenScaling)}};
  if (s.place.known) {
    window.insert("x", s.place.x);
    window.insert("y", s.place.y);
    window.insert("width", s.place.w);
    window.insert("height", s.place.h);
  }
  toml::table root{{"sound", sound}, {"auto", automode}, {"window", window}};
  if (!s.drives.empty()) {
    toml::table drives;
    for (const auto& [letter, text] : s.drives) drives.insert(std::string(1, letter), text);
    root.insert("drives", drives);
  }
  std::ostringstream out;
  out << "# The player's settings for this game (qv). Volumes and speed 0..100;\n"
         "# window.size: 1, 2, fit, integer or free; fullscreen_scaling: auto, integer, sharp or smooth;\n"
         "# drives: L = \"PATH[,cdrom|,fixed][,label=TEXT]\", as qv --drive takes them.\n\n";
  out << root << "\n";
  return out.str();
}

bool ParsePlayerSettings(const std::string& text, PlayerSettings* out, std::string* why) {
  PlayerSettings s;
  try {
    toml::table root = toml::parse(text);
    const toml::table& sound = Section(root, "sound");
    s.musicVolume = IntIn(sound, "sound", "music", 0, kVolumeMax, s.musicVolume);
    s.voiceVolume = IntIn(sound, "sound", "voice", 0, kVolumeMax, s.voiceVolume);
    s.movieVolume = IntIn(sound, "sound", "movie", 0, kVolumeMax, s.movieVolume);
    s.autoSpeed = IntIn(Section(root, "auto"), "auto", "speed", 0, 100, s.autoSpeed);
    const toml::table& window = Section(root, "window");
    s.windowSize = Word(window, "window", "size", s.windowSize, platform::ParseWindowScale, "1, 2, fit, integer, free");
    s.fullScreenScaling = Word(window, "window", "fullscreen_scaling", s.fullScreenScaling, platform::ParseScaleFilter,
                               "auto, integer, sharp, smooth");
    ReadPlace(window, &s.place);
    ReadDrives(root, &s.drives);
  } catch (const toml::parse_error& e) {
    *why = "line " + std::to_string(e.source().begin.line) + ": " + std::string(e.description());
    return false;
  } catch (const Bad& e) {
    *why = e.why;
    return false;
  }
  *out = s;
  return true;
}

SettingsRead ReadPlayerSettingsFile(const std::string& hostPath, PlayerSettings* out, std::string* why,
                                    std::string* aside) {
  *out = PlayerSettings{};
  std::string text;
  if (!platform::ReadHostFile(hostPath, &text)) return SettingsRead::kMissing;
  if (ParsePlayerSettings(text, out, why)) return SettingsRead::kRead;
  *out = PlayerSettings{};
  *aside = platform::MoveFileAside(hostPath, ".damaged");
  return SettingsRead::kDamaged;
}

bool WritePlayerSettingsFile(const std::string& hostPath, const PlayerSettings& s, std::string* why) {
  return platform::WriteHostFileSafely(hostPath, FormatPlayerSettings(s), why);
}

std::string PlayerSettingsPath(const char* sjisTitle, bool headless) {
  std::string folder = platform::PlayerConfigFolder(headless);
  if (folder.empty()) return "";
  return folder + "/" + platform::SafeFileStem(platform::SjisToUtf8(sjisTitle)) + ".toml";
}

void SetPlayerSettingsFile(const std::string& hostPath) {
  std::lock_guard<std::mutex> lock(g_fileMutex);
  g_file = hostPath;
}

std::string PlayerSettingsFile() {
  std::lock_guard<std::mutex> lock(g_fileMutex);
  return g_file;
}

int StorePlayerSettings(const PlayerSettings& s) {
  std::lock_guard<std::mutex> lock(g_fileMutex);
  if (g_file.empty()) return 1;
  std::string why;
  if (WritePlayerSettingsFile(g_file, s, &why)) return 1;
  std::fprintf(stderr, "qv: the settings were not saved: %s\n", why.c_str());
  platform::ShowNotice("The settings could not be saved");
  return 0;
}

}  // namespace qv
