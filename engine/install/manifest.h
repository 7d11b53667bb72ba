// What an install wrote, kept beside the registry file, so that the
// uninstaller removes that and nothing else. Paths are host paths (UTF-8):
// the uninstaller runs without the installing run's drive mappings.
#pragma once
#include <string>
#include <vector>

namespace qv {

enum class Installed : char {
  kFile = 'F',        // a file the install made (a copy, the uninstaller's stand-in)
  kFolder = 'D',      // a folder the install made
  kEntry = 'L',       // a launcher entry
  kGameFolder = 'G',  // the installed game's folder, where its saves live
};

struct InstallManifest {
  std::vector<std::string> files, folders, entries, gameFolders;
};

std::string ManifestPath();
// Adds one path (once); a path with a line break in it is never recorded.
void RecordInstalled(Installed kind, const std::string& hostPath);
// The windows path's host path, recorded.
void RecordInstalledPath(Installed kind, const char* windowsPath);
// false when there is no manifest.
bool ReadManifest(InstallManifest* out);
void RemoveManifest();

}  // namespace qv
