#include "platform/sysinfo.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace platform {

namespace {
OsVersion g_version;
}

const OsVersion& GetOsVersion() { return g_version; }
void SetOsVersion(const OsVersion& v) { g_version = v; }

bool ParseOsVersion(const std::string& text, OsVersion* out) {
  OsVersion v;
  if (text == "win32s") {
    v.platformId = kWin32s; v.major = 3; v.minor = 10; v.build = 0; v.servicePack = "";
  } else if (text == "95" || text == "98" || text == "me") {
    v.platformId = kWin95; v.major = 4;
    v.minor = text == "95" ? 0 : text == "98" ? 10 : 90;
    v.build = text == "95" ? 0x040003B6 : text == "98" ? 0x040A07CE : 0x045A0BB8;
    v.servicePack = "";
  } else if (text == "none") {
    v.available = false;
  } else if (text == "nt4") {
    v.major = 4; v.minor = 0; v.build = 1381; v.servicePack = "Service Pack 6";
  } else {
    unsigned major = 0, minor = 0;
    if (std::sscanf(text.c_str(), "%u.%u", &major, &minor) != 2) return false;
    v.major = major; v.minor = minor;
    v.build = major == 5 && minor == 0 ? 2195 : major == 5 ? 2600 : major == 6 ? 7601 : 19045;
    v.servicePack = major == 5 ? "Service Pack 3" : "";
    if (major == 5 && minor == 0) v.servicePack = "Service Pack 4";
  }
  *out = v;
  return true;
}

std::string WindowsFolder() { return "C:\\WINDOWS"; }

std::string UserName() {
  if (passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_name && *pw->pw_name) return pw->pw_name;
  const char* user = std::getenv("USER");
  return user && *user ? user : "player";
}

uint64_t TotalMemoryBytes() {
  long pages = ::sysconf(_SC_PHYS_PAGES), size = ::sysconf(_SC_PAGE_SIZE);
  return pages > 0 && size > 0 ? static_cast<uint64_t>(pages) * static_cast<uint64_t>(size) : 0;
}

}  // namespace platform
