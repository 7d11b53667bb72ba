#include "platform/player_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace platform {

namespace {

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

bool WriteAll(int fd, const std::string& bytes) {
  size_t total = 0;
  while (total < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + total, bytes.size() - total);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    total += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

std::string PlayerConfigFolder(bool onlyWhenNamed) {
  std::string config = Env("XDG_CONFIG_HOME");
  if (!config.empty() && config[0] == '/') return config + "/qv";  // a relative one is to be ignored
  if (onlyWhenNamed) return "";
  std::string home = Env("HOME");
  return home.empty() ? "" : home + "/.config/qv";
}

std::string SafeFileStem(const std::string& titleUtf8) {
  std::string name;
  for (char c : titleUtf8) {
    unsigned char u = static_cast<unsigned char>(c);
    name.push_back(c == '/' || c == '\\' || u < 0x20 || u == 0x7F ? '_' : c);
  }
  if (name.empty() || name == "." || name == "..") name = "qv";
  return name;
}

bool WriteHostFileSafely(const std::string& hostPath, const std::string& bytes, std::string* why) {
  std::error_code ec;
  std::filesystem::path path(hostPath);
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  std::string temp = hostPath + ".tmp";
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    *why = "cannot make " + temp + ": " + std::strerror(errno);
    return false;
  }
  bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
  int err = errno;
  ok = ::close(fd) == 0 && ok;
  if (ok && ::rename(temp.c_str(), hostPath.c_str()) != 0) {
    err = errno;
    ok = false;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    *why = "cannot write " + hostPath + ": " + std::strerror(err);
  }
  return ok;
}

std::string MoveFileAside(const std::string& hostPath, const char* suffix) {
  std::string aside = hostPath + suffix;
  return ::rename(hostPath.c_str(), aside.c_str()) == 0 ? aside : "";
}

}  // namespace platform
