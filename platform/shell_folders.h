// The desktop's folders that the installer writes launcher entries into,
// seen by the engine as drives of their own, so that a script's path
// arithmetic on them ("X:\" + "Vessa\" ...) never leaves them; and the few
// host-file operations the uninstaller needs.
#pragma once
#include <string>

namespace platform {

// The application menu's folder ($XDG_DATA_HOME/applications) is drive X:,
// the user's desktop folder (xdg-user-dir DESKTOP, else ~/Desktop) drive Y:.
constexpr char kProgramsDrive = 'X';
constexpr char kDesktopDrive = 'Y';

std::string ApplicationsFolder();
std::string DesktopFolder();
// Maps both drives (a letter the player mapped already is left as it is) and
// makes their folders when missing.
void MapShellFolders();
// Whether MapShellFolders mapped the letter (a drive the player mapped is no shell folder).
bool IsShellFolderDrive(char letter);

// Host paths, for the install's record and the uninstaller: 1 when done, 0 otherwise.
void MakeHostFolders(const std::string& hostPath);
bool HostFileExists(const std::string& hostPath);
bool HostFolderExists(const std::string& hostPath);
int RemoveHostFile(const std::string& hostPath);
int RemoveHostFolder(const std::string& hostPath);  // an empty folder only
// Whether both host paths name one existing file (through links too).
bool SameHostFile(const std::string& a, const std::string& b);
// Sets a host file's permission bits (a launcher on the desktop is executable).
int SetHostFileMode(const std::string& hostPath, unsigned mode);

}  // namespace platform
