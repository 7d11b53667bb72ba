// What the engine learns about the machine it runs on.
#pragma once
#include <cstdint>
#include <string>

namespace platform {

enum OsPlatform : uint32_t { kWin32s = 0, kWin95 = 1, kWinNT = 2 };

struct OsVersion {
  uint32_t major = 5, minor = 1, build = 2600;
  uint32_t platformId = kWinNT;
  std::string servicePack = "Service Pack 3";
  bool available = true;  // false: the version query fails
};

// The system the engine believes it runs on (Windows XP unless set).
const OsVersion& GetOsVersion();
void SetOsVersion(const OsVersion& v);
bool ParseOsVersion(const std::string& text, OsVersion* out);  // "5.1", "nt4", "95", "win32s", "10.0"

std::string WindowsFolder();  // "C:\\WINDOWS"
std::string UserName();       // the host user's login name
uint64_t TotalMemoryBytes();

}  // namespace platform
