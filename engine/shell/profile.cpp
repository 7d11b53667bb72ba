// The profile is tool-facing configuration, read once at start-up; toml++
// does the parsing, this file checks every value before the tables take it.
#include "engine/shell/profile.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <toml++/toml.h>

#include "engine/core/process.h"
#include "engine/core/product.h"
#include "engine/save/records.h"
#include "platform/codepage.h"
#include "platform/fs.h"

namespace qv {

namespace {

struct ProfileError {
  std::string text;
};

constexpr const char* kDefaultTitle = "Quorvane";

[[noreturn]] void Fail(const std::string& text) { throw ProfileError{text}; }

int64_t IntIn(const toml::table& t, const char* key, int64_t lo, int64_t hi, const std::string& where) {
  auto v = t[key].value<int64_t>();
  if (!v) Fail(where + ": '" + key + "' must be an integer");
  if (*v < lo || *v > hi) Fail(where + ": '" + key + "' must be " + std::to_string(lo) + ".." + std::to_string(hi));
  return *v;
}

int64_t IntOr(const toml::table& t, const char* key, int64_t fallback, int64_t lo, int64_t hi, const std::string& where) {
  if (!t.contains(key)) return fallback;
  return IntIn(t, key, lo, hi, where);
}

// A UTF-8 text converted to Shift-JIS into a fixed field, refusing what does not fit.
void SjisField(const toml::table& t, const char* key, char* out, size_t size, const std::string& where) {
  auto v = t[key].value<std::string>();
  if (!v || v->empty()) Fail(where + ": '" + key + "' must be a non-empty string");
  std::string sjis = platform::Utf8ToSjis(v->c_str());
  if (sjis.size() + 1 > size) Fail(where + ": '" + key + "' is longer than " + std::to_string(size - 1) + " bytes in Shift-JIS");
  std::memcpy(out, sjis.c_str(), sjis.size() + 1);
}

void ReadKeys(const toml::table& root) {
  auto scramble = root["scramble_key"].value<std::string>();
  if (!scramble || scramble->size() != 46) Fail("'scramble_key' must be a string of 46 characters");
  for (char c : *scramble)
    if (c < 0x20 || c > 0x7E) Fail("'scramble_key' must hold printable ASCII characters only");
  auto script = root["script_key"].value<std::string>();
  if (!script || script->size() != 6) Fail("'script_key' must be a string of 6 letters");
  for (char c : *script)
    if (c < 'A' || c > 'Z') Fail("'script_key' must hold upper-case letters A-Z only");
  std::memcpy(g_profile.scrambleKey, scramble->c_str(), 47);
  std::memcpy(g_profile.scriptKey, script->c_str(), 7);
}

// The window title: the original's product title unless the game names itself.
void ReadTitle(const toml::table& root) {
  if (!root.contains("title")) {
    std::strcpy(g_profile.title, kDefaultTitle);
    return;
  }
  SjisField(root, "title", g_profile.title, sizeof g_profile.title, "profile");
}

void ReadSpeakers(const toml::table& root) {
  const toml::array* list = root["speaker"].as_array();
  if (!list) return;
  for (size_t i = 0; i < list->size(); ++i) {
    const toml::table* t = (*list)[i].as_table();
    std::string where = "speaker #" + std::to_string(i + 1);
    if (!t) Fail(where + " must be a table");
    int slot = static_cast<int>(IntIn(*t, "slot", 1, kSpeakers - 1, where));
    SpeakerEntry& e = g_speakers[slot];
    if (e.name[0]) Fail(where + ": slot " + std::to_string(slot) + " is used twice");
    SjisField(*t, "name", e.name, sizeof e.name, where);
    const toml::array* color = (*t)["color"].as_array();
    if (!color || color->size() != 3) Fail(where + ": 'color' must be [r, g, b]");
    int32_t* channels[3] = {&e.red, &e.green, &e.blue};
    for (int c = 0; c < 3; ++c) {
      auto v = (*color)[c].value<int64_t>();
      if (!v || *v < 0 || *v > 255) Fail(where + ": 'color' values must be 0..255");
      *channels[c] = static_cast<int32_t>(*v);
    }
  }
}

void ReadBlinks(const toml::table& root) {
  if (const toml::table* timing = root["blink_timing"].as_table()) {
    g_blinks[0].timing[1] = static_cast<int32_t>(IntIn(*timing, "interval", 1, 10000, "blink_timing"));
    g_blinks[0].timing[2] = static_cast<int32_t>(IntIn(*timing, "pause", 0, 100000, "blink_timing"));
  }
  const toml::array* list = root["blink"].as_array();
  if (!list) return;
  for (size_t i = 0; i < list->size(); ++i) {
    const toml::table* t = (*list)[i].as_table();
    std::string where = "blink #" + std::to_string(i + 1);
    if (!t) Fail(where + " must be a table");
    int slot = static_cast<int>(IntIn(*t, "slot", 1, kBlinkEntries - 1, where));
    BlinkEntry& e = g_blinks[slot];
    if (e.picture[0]) Fail(where + ": slot " + std::to_string(slot) + " is used twice");
    SjisField(*t, "picture", e.picture, 60, where);
    e.frames = static_cast<int32_t>(IntIn(*t, "frames", 1, 32, where));
    e.width = static_cast<int32_t>(IntIn(*t, "width", 1, 800, where));
    e.height = static_cast<int32_t>(IntIn(*t, "height", 1, 600, where));
    e.x = static_cast<int32_t>(IntIn(*t, "x", 0, 799, where));
    e.y = static_cast<int32_t>(IntIn(*t, "y", 0, 599, where));
    e.anchor = static_cast<int32_t>(IntOr(*t, "anchor", 0, -100000, 100000, where));
  }
}

// [[cg_category]]: one category of the gallery's catalogue, its names in order.
void ReadCgCatalogue(const toml::table& root) {
  const toml::array* list = root["cg_category"].as_array();
  if (!list) return;
  bool seen[kCgCategories] = {};
  for (size_t i = 0; i < list->size(); ++i) {
    const toml::table* t = (*list)[i].as_table();
    std::string where = "cg_category #" + std::to_string(i + 1);
    if (!t) Fail(where + " must be a table");
    int g = static_cast<int>(IntIn(*t, "category", 0, kCgCategories - 1, where));
    if (seen[g]) Fail(where + ": category " + std::to_string(g) + " is given twice");
    seen[g] = true;
    CgCategory& c = g_cgCatalogue[g];
    std::memset(c.names, 0, sizeof c.names);
    const toml::array* names = (*t)["names"].as_array();
    if (!names || names->size() > kCgNamesPerCategory)
      Fail(where + ": 'names' must be a list of at most " + std::to_string(kCgNamesPerCategory) + " picture names");
    c.pictures = static_cast<int32_t>(IntOr(*t, "pictures", static_cast<int64_t>(names->size()), 0,
                                            kCgNamesPerCategory, where));
    if (static_cast<size_t>(c.pictures) != names->size())
      Fail(where + ": 'names' must name each of the " + std::to_string(c.pictures) + " pictures");
    c.firstRegister = static_cast<int32_t>(IntOr(*t, "first_register", c.firstRegister, 0,
                                                 kGlobalRegisters - c.pictures, where));
    for (size_t n = 0; n < names->size(); ++n) {
      if (!(*names)[n].is_string()) Fail(where + ": 'names' must hold strings");
      toml::table entry;
      entry.insert("name", *(*names)[n].as_string());
      SjisField(entry, "name", c.names[n], 60, where + " name " + std::to_string(n + 1));
    }
  }
}

// A file named relative to the profile's folder (folder ends in its
// separator: a host folder, or a Windows one for a game read through its
// drive), or an absolute host path.
void PathBesideProfile(const std::string& name, const std::string& folder, char* out, size_t size, const char* key) {
  std::string path = !name.empty() && name[0] == '/' ? name : folder + name;
  if (path.size() >= size) throw ProfileError{std::string(key) + ": the path is too long"};
  std::snprintf(out, size, "%s", path.c_str());
}

// [music] soundfont: a path relative to the profile's folder, or absolute.
void ReadMusic(const toml::table& root, const std::string& folder) {
  const toml::table* music = root["music"].as_table();
  if (!music) return;
  std::optional<std::string> font = (*music)["soundfont"].value<std::string>();
  if (!font) return;
  PathBesideProfile(*font, folder, g_profile.soundFont, sizeof g_profile.soundFont, "music.soundfont");
}

// icon: the window's icon, a PNG file beside the profile (or absolute).
void ReadIcon(const toml::table& root, const std::string& folder) {
  if (!root.contains("icon")) return;
  std::optional<std::string> icon = root["icon"].value<std::string>();
  if (!icon || icon->empty()) Fail("'icon' must be the name of a PNG file");
  PathBesideProfile(*icon, folder, g_profile.icon, sizeof g_profile.icon, "icon");
}

// The home page is opened by the desktop's handler: only a plain web address.
void ReadHomePage(const toml::table& root) {
  auto page = root["home_page"].value<std::string>();
  if (!page) return;
  bool web = page->rfind("https://", 0) == 0 || page->rfind("http://", 0) == 0;
  if (!web || page->size() >= sizeof g_profile.homePage) Fail("'home_page' must be an http:// or https:// address of at most 255 characters");
  for (char c : *page)
    if (c <= 0x20 || c > 0x7E) Fail("'home_page' must be printable ASCII without spaces");
  std::memcpy(g_profile.homePage, page->c_str(), page->size() + 1);
}

void OptionalSjis(const toml::table& t, const char* key, char* out, size_t size, const std::string& where) {
  if (t.contains(key)) SjisField(t, key, out, size, where);
}

void ReadRegisterViewer(const toml::table& root) {
  const toml::table* viewer = root["register_viewer"].as_table();
  if (!viewer) return;
  OptionalSjis(*viewer, "title", g_profile.viewerTitle, kProfileTextSize, "register_viewer");
  OptionalSjis(*viewer, "fortune_heading", g_profile.fortuneHeading, kProfileTextSize, "register_viewer");
  OptionalSjis(*viewer, "second_heading", g_profile.secondHeading, kProfileTextSize, "register_viewer");
  const toml::array* fortunes = (*viewer)["fortunes"].as_array();
  if (!fortunes) return;
  if (fortunes->size() != kFortunes) Fail("register_viewer: 'fortunes' must hold 38 lines");
  for (int i = 0; i < kFortunes; ++i) {
    const std::string* line = (*fortunes)[i].as_string() ? &(*fortunes)[i].as_string()->get() : nullptr;
    if (!line) Fail("register_viewer: 'fortunes' must hold strings");
    std::string sjis = platform::Utf8ToSjis(line->c_str());
    if (sjis.size() + 1 > kProfileTextSize) Fail("register_viewer: a fortune is longer than 127 bytes in Shift-JIS");
    std::memcpy(g_profile.fortunes[i], sjis.c_str(), sjis.size() + 1);
  }
}

}  // namespace

namespace {

// The profile's folder with its separator ('/' or '\'); "" for a bare name.
std::string FolderOf(const std::string& path) {
  size_t separator = path.find_last_of("/\\");
  return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

int ParseProfile(const std::string& text, const std::string& name, char* error, size_t errorSize) {
  const std::string folder = FolderOf(name);
  std::memset(&g_profile, 0, sizeof g_profile);
  std::memset(g_speakers, 0, sizeof(SpeakerEntry) * kSpeakers);
  std::memset(g_blinks, 0, sizeof(BlinkEntry) * kBlinkEntries);
  g_blinks[0].timing[1] = 50;
  g_blinks[0].timing[2] = 500;
  ResetCgCatalogue();
  try {
    toml::table root = toml::parse(text, std::string_view(name));
    ReadKeys(root);
    ReadTitle(root);
    ReadSpeakers(root);
    ReadBlinks(root);
    ReadMusic(root, folder);
    ReadIcon(root, folder);
    ReadHomePage(root);
    ReadRegisterViewer(root);
    ReadCgCatalogue(root);
  } catch (const toml::parse_error& e) {
    std::snprintf(error, errorSize, "%s: line %u: %.*s", name.c_str(), static_cast<unsigned>(e.source().begin.line),
                  static_cast<int>(e.description().size()), e.description().data());
    return 0;
  } catch (const ProfileError& e) {
    std::snprintf(error, errorSize, "%s: %s", name.c_str(), e.text.c_str());
    return 0;
  }
  return 1;
}

}  // namespace

int LoadProfile(const char* hostPath, char* error, size_t errorSize) {
  std::string text;
  if (!platform::ReadHostFile(hostPath, &text)) {
    std::snprintf(error, errorSize, "%s: cannot read the file", hostPath);
    return 0;
  }
  return ParseProfile(text, hostPath, error, errorSize);
}

namespace {

// A file the profile names beside itself, for the host libraries that open
// it by path: its host path, a private copy for one on a disc image. A file
// that cannot be read keeps a name the reader's message can give: its host
// path on a folder, else the Windows path.
void OpenableOnHost(char* field, size_t size) {
  if (!field[0] || field[0] == '/') return;
  const std::string windows = platform::Utf8ToSjis(field);
  std::string host = platform::ReadableHostPath(windows.c_str());
  if (host.empty()) host = platform::HostPath(windows.c_str());
  if (!host.empty() && host.size() < size) std::snprintf(field, size, "%s", host.c_str());
}

}  // namespace

int LoadGameProfile(const char* windowsPath, char* error, size_t errorSize) {
  std::string text;
  const std::string name = platform::SjisToUtf8(windowsPath);
  if (!platform::ReadWholeFile(windowsPath, &text)) {
    std::snprintf(error, errorSize, "%s: cannot read the file", name.c_str());
    return 0;
  }
  if (!ParseProfile(text, name, error, errorSize)) return 0;
  OpenableOnHost(g_profile.icon, sizeof g_profile.icon);
  OpenableOnHost(g_profile.soundFont, sizeof g_profile.soundFont);
  return 1;
}

}  // namespace qv
