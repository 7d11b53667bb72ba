#include "platform/fs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "platform/codepage.h"

namespace platform {

namespace {

std::mutex g_mutex;
std::map<char, std::string> g_drives;
std::string g_workingFolder;
std::map<FileHandle, int> g_files;
FileHandle g_nextHandle = 100;

std::string DefaultDataFolder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  std::string base = xdg && *xdg ? xdg : std::string(home && *home ? home : "/tmp") + "/.local/share";
  return base + "/qv/drive_c";
}

void MakeFolders(const std::string& path) {
  std::string partial;
  for (size_t i = 0; i < path.size(); ++i) {
    partial.push_back(path[i]);
    if ((path[i] == '/' && i > 0) || i + 1 == path.size()) ::mkdir(partial.c_str(), 0755);
  }
}

bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// The existing entry of folder whose name matches component without regard
// to case (an exact match wins); the component itself when none does.
std::string MatchComponent(const std::string& folder, const std::string& component) {
  struct stat st;
  std::string exact = folder + "/" + component;
  if (::lstat(exact.c_str(), &st) == 0) return component;
  DIR* dir = ::opendir(folder.empty() ? "/" : folder.c_str());
  if (!dir) return component;
  std::string found = component;
  while (dirent* e = ::readdir(dir)) {
    if (SameNameIgnoringCase(e->d_name, component)) {
      found = e->d_name;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

std::vector<std::string> SplitWindowsPath(const std::string& path) {
  std::vector<std::string> parts;
  std::string current;
  for (size_t i = 0; i < path.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(path[i]);
    if (IsSjisLead(c) && i + 1 < path.size()) {
      current.push_back(path[i]);
      current.push_back(path[++i]);
      continue;
    }
    if (c == '\\' || c == '/') {
      if (!current.empty()) parts.push_back(current);
      current.clear();
    } else {
      current.push_back(static_cast<char>(c));
    }
  }
  if (!current.empty()) parts.push_back(current);
  return parts;
}

std::string DriveFolderLocked(char letter) {
  letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  auto it = g_drives.find(letter);
  if (it != g_drives.end()) return it->second;
  if (letter == 'C') {
    std::string folder = DefaultDataFolder();
    MakeFolders(folder);
    g_drives['C'] = folder;
    return folder;
  }
  return "";
}

int LookupFd(FileHandle h) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto it = g_files.find(h);
  return it == g_files.end() ? -1 : it->second;
}

}  // namespace

void MapDrive(char letter, const std::string& hostFolder) {
  std::lock_guard<std::mutex> lock(g_mutex);
  std::string folder = hostFolder;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  g_drives[static_cast<char>(std::toupper(static_cast<unsigned char>(letter)))] = folder;
}

std::string DriveFolder(char letter) {
  std::lock_guard<std::mutex> lock(g_mutex);
  return DriveFolderLocked(letter);
}

void SetWorkingFolder(const std::string& hostFolder) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_workingFolder = hostFolder;
}

std::string WorkingFolder() {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_workingFolder.empty()) {
    char buffer[4096];
    if (::getcwd(buffer, sizeof buffer)) g_workingFolder = buffer;
  }
  return g_workingFolder;
}

// "..": never above the root the path started from, so that no script text
// can reach outside the folder a drive is mapped to.
std::string HostPath(const char* windowsPath) {
  std::string path = windowsPath ? windowsPath : "";
  std::string root;
  if (path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':') {
    std::lock_guard<std::mutex> lock(g_mutex);
    root = DriveFolderLocked(path[0]);
    if (root.empty()) return "";
    path = path.substr(2);
  } else if (!path.empty() && (path[0] == '\\' || path[0] == '/')) {
    std::lock_guard<std::mutex> lock(g_mutex);
    root = DriveFolderLocked('C');
  } else {
    root = WorkingFolder();
  }
  std::vector<std::string> kept;
  for (const std::string& part : SplitWindowsPath(path)) {
    if (part == ".") continue;
    if (part == "..") {
      if (!kept.empty()) kept.pop_back();
      continue;
    }
    kept.push_back(part);
  }
  std::string host = root;
  for (const std::string& part : kept) {
    std::string name = MatchComponent(host, SjisToUtf8(part.c_str()));
    host += "/" + name;
  }
  return host;
}

FileHandle FileOpen(const char* windowsPath, uint32_t access, uint32_t disposition) {
  std::string host = HostPath(windowsPath);
  if (host.empty()) return kInvalidFile;
  int flags = (access & kWrite) ? ((access & kRead) ? O_RDWR : O_WRONLY) : O_RDONLY;
  switch (disposition) {
    case kCreateAlways: flags |= O_CREAT | O_TRUNC; break;
    case kOpenAlways: flags |= O_CREAT; break;
    case kCreateNew: flags |= O_CREAT | O_EXCL; break;
    default: break;
  }
  struct stat st;
  if (::stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return kInvalidFile;
  int fd = ::open(host.c_str(), flags | O_CLOEXEC, 0644);
  if (fd < 0) return kInvalidFile;
  std::lock_guard<std::mutex> lock(g_mutex);
  FileHandle h = g_nextHandle++;
  g_files[h] = fd;
  return h;
}

int FileRead(FileHandle h, void* buffer, uint32_t size, uint32_t* bytesRead) {
  if (bytesRead) *bytesRead = 0;
  int fd = LookupFd(h);
  if (fd < 0) return 0;
  uint32_t total = 0;
  while (total < size) {
    ssize_t n = ::read(fd, static_cast<char*>(buffer) + total, size - total);
    if (n < 0) return 0;
    if (n == 0) break;
    total += static_cast<uint32_t>(n);
  }
  if (bytesRead) *bytesRead = total;
  return 1;
}

int FileWrite(FileHandle h, const void* buffer, uint32_t size, uint32_t* bytesWritten) {
  if (bytesWritten) *bytesWritten = 0;
  int fd = LookupFd(h);
  if (fd < 0) return 0;
  uint32_t total = 0;
  while (total < size) {
    ssize_t n = ::write(fd, static_cast<const char*>(buffer) + total, size - total);
    if (n <= 0) return 0;
    total += static_cast<uint32_t>(n);
  }
  if (bytesWritten) *bytesWritten = total;
  return 1;
}

int FileSeek(FileHandle h, int64_t offset) {
  int fd = LookupFd(h);
  if (fd < 0 || offset < 0) return 0;
  return ::lseek(fd, offset, SEEK_SET) == offset ? 1 : 0;
}

int64_t FileSize(FileHandle h) {
  int fd = LookupFd(h);
  struct stat st;
  if (fd < 0 || ::fstat(fd, &st) != 0) return -1;
  return st.st_size;
}

int FileFlush(FileHandle h) {
  int fd = LookupFd(h);
  return fd >= 0 && ::fsync(fd) == 0 ? 1 : 0;
}

int FileClose(FileHandle h) {
  int fd;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_files.find(h);
    if (it == g_files.end()) return 0;
    fd = it->second;
    g_files.erase(it);
  }
  return ::close(fd) == 0 ? 1 : 0;
}

int FileDelete(const char* windowsPath) {
  std::string host = HostPath(windowsPath);
  return !host.empty() && ::unlink(host.c_str()) == 0 ? 1 : 0;
}

int FileRename(const char* fromWindowsPath, const char* toWindowsPath) {
  std::string from = HostPath(fromWindowsPath), to = HostPath(toWindowsPath);
  if (from.empty() || to.empty() || ::rename(from.c_str(), to.c_str()) != 0) return 0;
  // make the rename itself durable
  std::string folder = to.substr(0, to.find_last_of('/'));
  int dirFd = ::open(folder.empty() ? "/" : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return 1;
}

bool FileExists(const char* windowsPath) {
  std::string host = HostPath(windowsPath);
  struct stat st;
  return !host.empty() && ::stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int CreateFolder(const char* windowsPath) {
  std::string host = HostPath(windowsPath);
  return !host.empty() && ::mkdir(host.c_str(), 0755) == 0 ? 1 : 0;
}

int RemoveFolder(const char* windowsPath) {
  std::string host = HostPath(windowsPath);
  return !host.empty() && ::rmdir(host.c_str()) == 0 ? 1 : 0;
}

bool FolderExists(const char* windowsPath) {
  std::string host = HostPath(windowsPath);
  struct stat st;
  return !host.empty() && ::stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ReadHostFile(const std::string& hostPath, std::string* out) {
  int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  out->clear();
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    out->append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}

bool WriteHostFile(const std::string& hostPath, const void* data, size_t size) {
  int fd = ::open(hostPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  size_t total = 0;
  while (total < size) {
    ssize_t n = ::write(fd, static_cast<const char*>(data) + total, size - total);
    if (n <= 0) {
      ::close(fd);
      return false;
    }
    total += static_cast<size_t>(n);
  }
  return ::close(fd) == 0;
}

void ResetFsForTests() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_drives.clear();
  g_workingFolder.clear();
  for (auto& [h, fd] : g_files) ::close(fd);
  g_files.clear();
}

}  // namespace platform
