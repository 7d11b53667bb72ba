#include "platform/registry.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <nlohmann/json.hpp>

#include "platform/codepage.h"
#include "platform/fs.h"

namespace platform {

namespace {

std::mutex g_mutex;
std::string g_file;

std::string RegistryFile() {
  if (!g_file.empty()) return g_file;
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  std::string base = xdg && *xdg ? xdg : std::string(home && *home ? home : "/tmp") + "/.local/share";
  return base + "/qv/registry.json";
}

// The values a fresh Windows installation would answer with.
nlohmann::json Defaults() {
  nlohmann::json j;
  j["HKLM"]["system\\currentcontrolset\\control\\productoptions"]["ProductType"] = "WinNT";
  // the desktop's own folders, on the drives platform/shell_folders.h maps them to
  auto& shell = j["HKCU"]["software\\microsoft\\windows\\currentversion\\explorer\\shell folders"];
  shell["Programs"] = "X:\\";
  shell["Desktop"] = "Y:\\";
  return j;
}

std::string KeyPath(const char* key) {
  std::string k = SjisToUtf8(key);
  for (char& c : k) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  while (!k.empty() && k.back() == '\\') k.pop_back();  // "key\" opens "key"
  return k;
}

// The defaults with the file's values over them; *damaged (when asked) tells
// of a file that is there but cannot be read as a registry.
nlohmann::json Load(bool* damaged = nullptr) {
  std::string text;
  nlohmann::json j = Defaults();
  if (damaged) *damaged = false;
  if (ReadHostFile(RegistryFile(), &text)) {
    nlohmann::json stored = nlohmann::json::parse(text, nullptr, false);
    if (stored.is_object()) j.merge_patch(stored);
    else if (damaged) *damaged = true;
  }
  return j;
}

// The file is replaced whole, through a temporary beside it, so that a
// write cut short never leaves half a registry behind.
bool Store(const nlohmann::json& j) {
  std::string path = RegistryFile();
  std::string folder = path.substr(0, path.find_last_of('/'));
  for (size_t i = 1; i <= folder.size(); ++i) {
    if (i == folder.size() || folder[i] == '/') ::mkdir(folder.substr(0, i).c_str(), 0755);
  }
  std::string text = j.dump(2);
  const std::string temporary = path + ".new";
  if (!WriteHostFile(temporary, text.data(), text.size())) {
    ::unlink(temporary.c_str());
    return false;
  }
  if (::rename(temporary.c_str(), path.c_str()) == 0) return true;
  ::unlink(temporary.c_str());
  return false;
}

// A registry to change: false when the file is damaged, which is then left
// as it is rather than replaced by the defaults and one value.
bool LoadForChange(nlohmann::json* j) {
  bool damaged = false;
  *j = Load(&damaged);
  return !damaged;
}

const char* HiveName(RegistryHive hive) { return hive == kLocalMachine ? "HKLM" : "HKCU"; }

}  // namespace

void SetRegistryFile(const std::string& hostPath) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_file = hostPath;
}

std::string RegistryFilePath() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return RegistryFile();
}

int RegistryReadString(RegistryHive hive, const char* key, const char* name, char* buffer, uint32_t size) {
  std::lock_guard<std::mutex> lock(g_mutex);
  nlohmann::json j = Load();
  auto h = j.find(HiveName(hive));
  if (h == j.end()) return 0;
  auto k = h->find(KeyPath(key));
  if (k == h->end()) return 0;
  auto v = k->find(SjisToUtf8(name));
  if (v == k->end() || !v->is_string()) return 0;
  std::string value = Utf8ToSjis(v->get<std::string>().c_str());
  if (value.size() + 1 > size) return 0;
  std::memcpy(buffer, value.c_str(), value.size() + 1);
  return 1;
}

int RegistryWriteString(RegistryHive hive, const char* key, const char* name, const char* value) {
  std::lock_guard<std::mutex> lock(g_mutex);
  nlohmann::json j;
  if (!LoadForChange(&j)) return 0;
  j[HiveName(hive)][KeyPath(key)][SjisToUtf8(name)] = SjisToUtf8(value);
  return Store(j) ? 1 : 0;
}

int RegistryCreateKey(RegistryHive hive, const char* key) {
  std::lock_guard<std::mutex> lock(g_mutex);
  nlohmann::json j;
  if (!LoadForChange(&j)) return 0;
  nlohmann::json& k = j[HiveName(hive)][KeyPath(key)];
  if (!k.is_object()) k = nlohmann::json::object();
  return Store(j) ? 1 : 0;
}

int RegistryKeyExists(RegistryHive hive, const char* key) {
  std::lock_guard<std::mutex> lock(g_mutex);
  nlohmann::json j = Load();
  auto h = j.find(HiveName(hive));
  return h != j.end() && h->contains(KeyPath(key)) ? 1 : 0;
}

int RegistryDeleteKey(RegistryHive hive, const char* key) {
  std::lock_guard<std::mutex> lock(g_mutex);
  nlohmann::json j;
  if (!LoadForChange(&j)) return 0;
  auto h = j.find(HiveName(hive));
  if (h == j.end() || !h->contains(KeyPath(key))) return 0;
  h->erase(KeyPath(key));
  return Store(j) ? 1 : 0;
}

}  // namespace platform
