#include "platform/instance.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

// The folder as the file system names it, so that two spellings of one
// installation (a relative path, a symbolic link) share one lock.
std::string CanonicalFolder(const std::string& folder) {
  char resolved[PATH_MAX];
  return ::realpath(folder.c_str(), resolved) ? std::string(resolved) : folder;
}

uint64_t Fnv1a64(const std::string& text) {
  uint64_t h = 14695981039346656037ull;
  for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
  return h;
}

std::string LockPath(const char* name, const std::string& folder) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::string base = runtime && *runtime ? runtime : "/tmp";
  char hash[17];
  std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(Fnv1a64(folder)));
  return base + "/qv-" + std::to_string(::getuid()) + "-" + name + "-" + hash + ".lock";
}

int g_lockFd = -1;

}  // namespace

int AcquireSingleInstance(const char* name, const std::string& hostFolder, std::string* why) {
  const std::string folder = CanonicalFolder(hostFolder);
  const std::string path = LockPath(name, folder);
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    *why = "cannot make the lock " + path + " that keeps a second copy out (" + std::strerror(errno) + ")";
    return 0;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    *why = "another copy of the game is running from " + folder + " (it holds " + path + ")";
    return 0;
  }
  g_lockFd = fd;
  return 1;  // the descriptor stays open, and the lock held, until the process ends or gives it up
}

void ReleaseSingleInstance() {
  if (g_lockFd < 0) return;
  ::close(g_lockFd);
  g_lockFd = -1;
}

}  // namespace platform
