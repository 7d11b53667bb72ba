#include "engine/install/uninstall.h"

#include <algorithm>
#include <vector>

#include "engine/install/manifest.h"
#include "platform/codepage.h"
#include "platform/registry.h"
#include "platform/shell_folders.h"

namespace qv {

namespace {

constexpr const char* kProductKey = "SOFTWARE\\Vessa\\Quorvane";
constexpr const char* kUninstallKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quorvane";
constexpr const char* kSaveFiles[] = {"QVSave.dat", "QVQuick.dat"};

std::vector<std::string> SavesIn(const std::vector<std::string>& gameFolders) {
  std::vector<std::string> saves;
  for (std::string folder : gameFolders) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    for (const char* name : kSaveFiles)
      if (platform::HostFileExists(folder + "/" + name)) saves.push_back(folder + "/" + name);
  }
  return saves;
}

std::string Joined(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& s : items) text += (text.empty() ? "" : ", ") + s;
  return text;
}

std::string Count(size_t n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

bool KeepSaves(const UninstallChoices& choices, const UninstallIo& io, const std::vector<std::string>& saves) {
  if (saves.empty() || choices.saves == SavesChoice::kKeep) return true;
  if (choices.saves == SavesChoice::kRemove) return false;
  return !io.ask("Remove the saved games too (" + Joined(saves) + ")?", false);
}

// Deepest first, and only folders that are empty by then.
size_t RemoveEmptyFolders(std::vector<std::string> folders) {
  std::sort(folders.begin(), folders.end(), [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  size_t removed = 0;
  for (std::string f : folders) {
    while (f.size() > 1 && f.back() == '/') f.pop_back();
    removed += platform::RemoveHostFolder(f);
  }
  return removed;
}

}  // namespace

int Uninstall(const UninstallChoices& choices, const UninstallIo& io) {
  InstallManifest m;
  const bool recorded = ReadManifest(&m);
  char folder[260] = {};
  const bool registered =
      platform::RegistryReadString(platform::kLocalMachine, kProductKey, "InstFolder", folder, sizeof folder) == 1;
  if (!recorded && !registered) {
    io.say("Quorvane is not installed here (no record in " + ManifestPath() + ")");
    return 1;
  }
  const std::string where = m.gameFolders.empty() ? platform::SjisToUtf8(folder) : Joined(m.gameFolders);
  if (!choices.assumeYes && !io.ask("Remove Quorvane (" + where + ")?", true)) {
    io.say("nothing removed");
    return 1;
  }
  const std::vector<std::string> saves = SavesIn(m.gameFolders);
  const bool keepSaves = KeepSaves(choices, io, saves);
  std::vector<std::string> failed;
  size_t files = 0, entries = 0;
  for (const std::string& f : m.files) {
    if (platform::RemoveHostFile(f)) ++files;
    else if (platform::HostFileExists(f)) failed.push_back(f);
  }
  for (const std::string& e : m.entries) {
    if (platform::RemoveHostFile(e)) ++entries;
    else if (platform::HostFileExists(e)) failed.push_back(e);
  }
  if (!keepSaves)
    for (const std::string& s : saves)
      if (!platform::RemoveHostFile(s)) failed.push_back(s);
  std::vector<std::string> folders = m.folders;
  folders.insert(folders.end(), m.gameFolders.begin(), m.gameFolders.end());
  const size_t removedFolders = RemoveEmptyFolders(folders);
  // a key that is there and stays is a failure; one never written is not
  size_t keys = 0;
  for (const char* key : {kProductKey, kUninstallKey}) {
    if (platform::RegistryDeleteKey(platform::kLocalMachine, key)) ++keys;
    else if (platform::RegistryKeyExists(platform::kLocalMachine, key)) failed.push_back(std::string("HKLM\\") + key);
  }
  if (failed.empty()) RemoveManifest();

  io.say("removed " + Count(files, "file", "files") + ", " + Count(entries, "launcher entry", "launcher entries") +
         ", " + Count(removedFolders, "folder", "folders") + " and " + Count(keys, "registry key", "registry keys") +
         " of Quorvane");
  if (!saves.empty()) io.say(keepSaves ? "kept the saved games: " + Joined(saves) : "removed the saved games");
  if (!failed.empty()) {
    io.say("could not remove: " + Joined(failed));
    return 2;
  }
  return 0;
}

}  // namespace qv
