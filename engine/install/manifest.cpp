#include "engine/install/manifest.h"

#include <sstream>

#include "platform/fs.h"
#include "platform/registry.h"
#include "platform/shell_folders.h"

namespace qv {

std::string ManifestPath() {
  std::string registry = platform::RegistryFilePath();
  const std::string suffix = ".json";
  if (registry.size() > suffix.size() && registry.compare(registry.size() - suffix.size(), suffix.size(), suffix) == 0)
    registry.resize(registry.size() - suffix.size());
  return registry + "-installed.txt";
}

void RecordInstalled(Installed kind, const std::string& hostPath) {
  if (hostPath.empty() || hostPath.find_first_of("\r\n") != std::string::npos) return;
  const std::string line = std::string(1, static_cast<char>(kind)) + " " + hostPath + "\n";
  std::string text;
  platform::ReadHostFile(ManifestPath(), &text);
  if (("\n" + text).find("\n" + line) != std::string::npos) return;
  text += line;
  const std::string path = ManifestPath();
  platform::MakeHostFolders(path.substr(0, path.find_last_of('/')));
  platform::WriteHostFile(path, text.data(), text.size());
}

void RecordInstalledPath(Installed kind, const char* windowsPath) {
  RecordInstalled(kind, platform::HostPath(windowsPath));
}

bool ReadManifest(InstallManifest* out) {
  *out = InstallManifest{};
  std::string text;
  if (!platform::ReadHostFile(ManifestPath(), &text)) return false;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.size() < 3 || line[1] != ' ') continue;
    std::string path = line.substr(2);
    switch (static_cast<Installed>(line[0])) {
      case Installed::kFile: out->files.push_back(path); break;
      case Installed::kFolder: out->folders.push_back(path); break;
      case Installed::kEntry: out->entries.push_back(path); break;
      case Installed::kGameFolder: out->gameFolders.push_back(path); break;
    }
  }
  return true;
}

void RemoveManifest() { platform::RemoveHostFile(ManifestPath()); }

}  // namespace qv
