// The "System Config" window: the System page (the player's settings, dialog
// 106, or 113 when the display is locked to full screen) and the Info page
// (dialog 109), and the player's own page "拡張設定" (volumes, auto speed,
// the window's size and scaling, kept in the settings file), with OK and Cancel.
#pragma once
#include <cstddef>
#include <cstdint>

namespace platform {
struct DialogResource;
}

namespace qv {

// What the Info page and the display setting learn from the shell.
struct InstallFacts {
  char installRoot[256];  // Shift-JIS, the first line of qv.ifo cut at its "vessa\qv\"
  int maximumInstall;
};
struct ConfigWindowHost {
  int (*displayLocked)();  // 1 when the desktop itself is 800x600
  // 1 and the facts; 0 when the install information cannot be read (-1: it is empty).
  int (*readInstallInfo)(InstallFacts* out);
  int (*osVersionText)(char* out, size_t size);
};
void SetConfigWindowHost(const ConfigWindowHost& host);

// The window's frame with its pages (113 or 106, and 109): tests and benchmarks.
const platform::DialogResource& ConfigWindowTemplate(bool displayLocked);

// Runs the window on the calling (interpreter) thread until it is closed; 0.
int RunConfigWindow(uint32_t window);

// "Install Folder" as the Info page shows it: a backslash added, and a folder
// longer than 20 bytes shortened to its first 17 and "…\VESSA\QV".
void ShortenInstallFolder(const char* installRoot, char* out, size_t size);

}  // namespace qv
