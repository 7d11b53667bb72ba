#include "platform/shell_folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>

#include "platform/fs.h"
#include "platform/launch.h"

namespace platform {

namespace {

std::atomic<uint32_t> g_shellDrives{0};  // a bit per letter A to Z

std::string Home() {
  const char* home = std::getenv("HOME");
  return home && *home ? home : "/tmp";
}

}  // namespace

void MakeHostFolders(const std::string& path) {
  for (size_t i = 1; i <= path.size(); ++i)
    if (i == path.size() || path[i] == '/') ::mkdir(path.substr(0, i).c_str(), 0755);
}

std::string ApplicationsFolder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  return (xdg && *xdg ? std::string(xdg) : Home() + "/.local/share") + "/applications";
}

// xdg-user-dir answers the home folder itself when no desktop folder is set:
// entries are never written straight into it.
std::string DesktopFolder() {
  std::string answer;
  if (ReadProgramOutput({"xdg-user-dir", "DESKTOP"}, &answer)) {
    while (!answer.empty() && (answer.back() == '\n' || answer.back() == '/')) answer.pop_back();
    if (!answer.empty() && answer[0] == '/' && answer != Home()) return answer;
  }
  return Home() + "/Desktop";
}

void MapShellFolders() {
  struct Shell {
    char letter;
    std::string folder;
  } shells[] = {{kProgramsDrive, ApplicationsFolder()}, {kDesktopDrive, DesktopFolder()}};
  for (const Shell& s : shells) {
    if (!DriveFolder(s.letter).empty()) continue;
    MakeHostFolders(s.folder);
    MapDrive(s.letter, s.folder);
    g_shellDrives |= 1u << (s.letter - 'A');
  }
}

bool IsShellFolderDrive(char letter) {
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  return letter >= 'A' && letter <= 'Z' && (g_shellDrives.load() & (1u << (letter - 'A')));
}

bool HostFileExists(const std::string& hostPath) {
  struct stat st;
  return ::lstat(hostPath.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool HostFolderExists(const std::string& hostPath) {
  struct stat st;
  return ::lstat(hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool SameHostFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  if (a.empty() || b.empty() || ::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

int RemoveHostFile(const std::string& hostPath) { return HostFileExists(hostPath) && ::unlink(hostPath.c_str()) == 0; }
int RemoveHostFolder(const std::string& hostPath) { return ::rmdir(hostPath.c_str()) == 0; }
int SetHostFileMode(const std::string& hostPath, unsigned mode) {
  return ::chmod(hostPath.c_str(), static_cast<mode_t>(mode)) == 0;
}

}  // namespace platform
