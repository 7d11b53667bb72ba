#include "platform/fs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/codepage.h"
#include "platform/fs_image.h"

namespace platform {

namespace {

struct Drive {
  std::string folder;                // host folder; "" for an image
  std::shared_ptr<DiscImage> image;  // the disc image the drive reads
  DriveType type = DriveType::kFixed;
  std::string label;  // Shift-JIS
};

struct OpenFile {
  int fd = -1;
  std::shared_ptr<ImageStream> stream;  // a file on an image drive
};

std::mutex g_mutex;
std::map<char, Drive> g_drives;
std::string g_workingFolder;   // a host folder
std::string g_workingOnDrive;  // else a folder on a drive, kept without its last backslash ("Z:")
std::map<FileHandle, OpenFile> g_files;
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

char DriveLetter(char letter) { return static_cast<char>(std::toupper(static_cast<unsigned char>(letter))); }

bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

bool LessIgnoringCase(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
  });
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

// The child of an image folder matching name without regard to case (an
// exact match wins); -1 when none does.
int MatchImageChild(const DiscImage& image, int folder, const std::string& name) {
  int found = -1;
  for (int child : image.nodes[folder].children) {
    const std::string& have = image.nodes[child].name;
    if (have == name) return child;
    if (found < 0 && SameNameIgnoringCase(have, name)) found = child;
  }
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

// The path's components below its root, "." dropped and ".." never above
// the root, so that no script text reaches outside the folder a drive is
// mapped to. Each is UTF-8; false when one is no plain name on the host.
bool NamesBelowRoot(const std::string& path, std::vector<std::string>* names) {
  names->clear();
  for (const std::string& part : SplitWindowsPath(path)) {
    if (part == ".") continue;
    if (part == "..") {
      if (!names->empty()) names->pop_back();
      continue;
    }
    std::string name = SjisToUtf8(part.c_str());
    if (name == "." || name == ".." || name.find('/') != std::string::npos) return false;
    names->push_back(name);
  }
  return true;
}

Drive* DriveLocked(char letter) {
  letter = DriveLetter(letter);
  auto it = g_drives.find(letter);
  if (it != g_drives.end()) return &it->second;
  if (letter == 'C') {
    Drive& c = g_drives['C'];
    c.folder = DefaultDataFolder();
    MakeFolders(c.folder);
    return &c;
  }
  return nullptr;
}

// Where a Windows path leads: a host path, or a node of a disc image.
struct Target {
  enum Where { kNowhere, kHost, kImage } where = kNowhere;
  std::string host;
  std::shared_ptr<DiscImage> image;
  int node = -1;  // the image's node; -1 when the path names nothing there
  bool readOnly = false;
};

bool HasDriveLetter(const std::string& path) {
  return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

bool IsRooted(const std::string& path) { return !path.empty() && (path[0] == '\\' || path[0] == '/'); }

std::string WorkingFolderOnDrive() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_workingOnDrive;
}

Target Resolve(const char* windowsPath) {
  Target t;
  std::string path = windowsPath ? windowsPath : "";
  // a working folder on a drive: relative paths are on that drive, a rooted one at its root
  if (!HasDriveLetter(path)) {
    const std::string onDrive = WorkingFolderOnDrive();
    if (!onDrive.empty()) path = IsRooted(path) ? onDrive.substr(0, 2) + path : onDrive + "\\" + path;
  }
  Drive drive;
  if (HasDriveLetter(path)) {
    std::lock_guard<std::mutex> lock(g_mutex);
    Drive* d = DriveLocked(path[0]);
    if (!d) return t;
    drive = *d;
    path = path.substr(2);
  } else if (IsRooted(path)) {
    std::lock_guard<std::mutex> lock(g_mutex);
    drive = *DriveLocked('C');
  } else {
    drive.folder = WorkingFolder();
  }
  std::vector<std::string> names;
  if (!NamesBelowRoot(path, &names)) return t;
  t.readOnly = drive.type == DriveType::kCdrom;
  if (drive.image) {
    t.where = Target::kImage;
    t.image = drive.image;
    t.node = 0;
    for (const std::string& name : names) {
      if (t.node < 0 || !t.image->nodes[t.node].folder) {
        t.node = -1;
        break;
      }
      t.node = MatchImageChild(*t.image, t.node, name);
    }
    return t;
  }
  t.where = Target::kHost;
  t.host = drive.folder;
  for (const std::string& name : names) t.host += "/" + MatchComponent(t.host, name);
  return t;
}

const ImageNode* ImageNodeOf(const Target& t) {
  return t.where == Target::kImage && t.node >= 0 ? &t.image->nodes[t.node] : nullptr;
}

// A path that may be changed: on a writable drive, with a host path.
std::string WritableHostPath(const char* windowsPath) {
  Target t = Resolve(windowsPath);
  return t.where == Target::kHost && !t.readOnly ? t.host : std::string();
}

bool LookupFile(FileHandle h, OpenFile* out) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto it = g_files.find(h);
  if (it == g_files.end()) return false;
  *out = it->second;
  return true;
}

FileHandle AddFile(const OpenFile& f) {
  std::lock_guard<std::mutex> lock(g_mutex);
  FileHandle h = g_nextHandle++;
  g_files[h] = f;
  return h;
}

// A disc opens its files for reading only: an open that would write or
// create fails, one that would create when absent opens what is there.
bool RefusedOnDisc(uint32_t access, uint32_t disposition) {
  return (access & kWrite) || disposition == kCreateAlways || disposition == kCreateNew;
}

FileHandle OpenImageFile(const Target& t, uint32_t access, uint32_t disposition) {
  const ImageNode* n = ImageNodeOf(t);
  if (!n || n->folder || RefusedOnDisc(access, disposition)) return kInvalidFile;
  OpenFile f;
  f.stream = std::make_shared<ImageStream>(t.image->file, n->entry, n->size);
  if (!f.stream->Open()) return kInvalidFile;
  return AddFile(f);
}

bool IsOption(const std::string& piece) {
  return piece == "cdrom" || piece == "fixed" || piece.rfind("label=", 0) == 0;
}

bool IsRegularFile(const std::string& host) {
  struct stat st;
  return ::stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string TrimmedFolder(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

}  // namespace

bool ParseDriveOption(const std::string& text, char* letter, DriveMapping* out, std::string* error) {
  if (text.size() < 3 || text[1] != '=' || !std::isalpha(static_cast<unsigned char>(text[0]))) {
    *error = "--drive wants L=PATH[,cdrom][,label=TEXT], got '" + text + "'";
    return false;
  }
  *letter = DriveLetter(text[0]);
  *out = DriveMapping{};
  std::vector<std::string> pieces;
  size_t start = 2;
  for (;;) {
    size_t comma = text.find(',', start);
    pieces.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  // the path runs to the first piece that is an option; all after it must be
  size_t first = 1;
  while (first < pieces.size() && !IsOption(pieces[first])) ++first;
  for (size_t k = 0; k < first; ++k) out->path += (k ? "," : "") + pieces[k];
  bool typed = false;
  for (size_t k = first; k < pieces.size(); ++k) {
    const std::string& p = pieces[k];
    if ((p == "cdrom" || p == "fixed") && !typed) {
      out->type = p == "cdrom" ? DriveType::kCdrom : DriveType::kFixed;
      typed = true;
    } else if (p.rfind("label=", 0) == 0 && !out->hasLabel) {
      out->hasLabel = true;
      out->label = p.substr(6);
    } else {
      *error = "--drive " + text + ": '" + p + "' is not cdrom, fixed or label=TEXT, or comes twice";
      return false;
    }
  }
  if (out->path.empty()) {
    *error = "--drive " + text + ": the path is missing";
    return false;
  }
  if (IsRegularFile(out->path)) {
    if (typed && out->type == DriveType::kFixed) {
      *error = "--drive " + text + ": an image file is a disc; it maps as a CD-ROM drive";
      return false;
    }
    out->type = DriveType::kCdrom;
  }
  return true;
}

bool MapDrive(char letter, const DriveMapping& mapping, std::string* error) {
  Drive d;
  d.type = mapping.type;
  if (IsRegularFile(mapping.path)) {
    d.image = LoadDiscImage(mapping.path, error);
    if (!d.image) return false;
    d.type = DriveType::kCdrom;
  } else {
    d.folder = TrimmedFolder(mapping.path);
  }
  std::string label = mapping.hasLabel ? mapping.label : d.image ? d.image->label : "";
  d.label = Utf8ToSjis(label.c_str());
  std::lock_guard<std::mutex> lock(g_mutex);
  g_drives[DriveLetter(letter)] = d;
  return true;
}

void MapDrive(char letter, const std::string& hostFolder) {
  std::lock_guard<std::mutex> lock(g_mutex);
  Drive d;
  d.folder = TrimmedFolder(hostFolder);
  g_drives[DriveLetter(letter)] = d;
}

std::string DriveFolder(char letter) {
  std::lock_guard<std::mutex> lock(g_mutex);
  Drive* d = DriveLocked(letter);
  return d ? d->folder : "";
}

DriveType QueryDriveType(char letter) {
  std::lock_guard<std::mutex> lock(g_mutex);
  Drive* d = DriveLocked(letter);
  return d ? d->type : DriveType::kNone;
}

bool QueryVolumeLabel(char letter, std::string* sjisLabel) {
  std::lock_guard<std::mutex> lock(g_mutex);
  Drive* d = DriveLocked(letter);
  if (!d) return false;
  *sjisLabel = d->label;
  return true;
}

std::string MappedDriveLetters() {
  std::lock_guard<std::mutex> lock(g_mutex);
  DriveLocked('C');
  std::string letters;
  for (auto& [letter, drive] : g_drives) letters.push_back(letter);
  return letters;
}

namespace {

// The folders (or the files) in a folder, as ListFolders describes them.
bool ListEntries(const char* windowsPath, bool folders, std::vector<std::string>* sjisNames) {
  sjisNames->clear();
  Target t = Resolve(windowsPath);
  std::vector<std::string> utf8;
  if (const ImageNode* n = ImageNodeOf(t)) {
    if (!n->folder) return false;
    for (int child : n->children)
      if (t.image->nodes[child].folder == folders) utf8.push_back(t.image->nodes[child].name);
  } else if (t.where == Target::kHost) {
    DIR* dir = ::opendir(t.host.c_str());
    if (!dir) return false;
    while (dirent* e = ::readdir(dir)) {
      struct stat st;
      std::string name = e->d_name;
      if (::stat((t.host + "/" + name).c_str(), &st) != 0) continue;
      if (folders ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode)) utf8.push_back(name);
    }
    ::closedir(dir);
  } else {
    return false;
  }
  for (const std::string& name : utf8) {
    if (name.empty() || name[0] == '.') continue;  // hidden, and the folder's own "." and ".."
    std::string sjis = Utf8ToSjis(name.c_str());
    if (SjisToUtf8(sjis.c_str()) == name) sjisNames->push_back(sjis);  // else no Windows path names it
  }
  std::sort(sjisNames->begin(), sjisNames->end(), LessIgnoringCase);
  return true;
}

}  // namespace

bool ListFolders(const char* windowsPath, std::vector<std::string>* sjisNames) {
  return ListEntries(windowsPath, true, sjisNames);
}

bool ListFiles(const char* windowsPath, std::vector<std::string>* sjisNames) {
  return ListEntries(windowsPath, false, sjisNames);
}

void SetWorkingFolder(const std::string& hostFolder) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_workingFolder = hostFolder;
  g_workingOnDrive.clear();
}

void SetWorkingFolderOnDrive(const std::string& windowsFolder) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_workingOnDrive = windowsFolder;
  while (g_workingOnDrive.size() > 2 && (g_workingOnDrive.back() == '\\' || g_workingOnDrive.back() == '/'))
    g_workingOnDrive.pop_back();
}

std::string WorkingFolder() {
  const std::string onDrive = WorkingFolderOnDrive();
  if (!onDrive.empty()) {
    Target t = Resolve((onDrive + "\\").c_str());
    return t.where == Target::kImage ? t.image->file : t.host;
  }
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_workingFolder.empty()) {
    char buffer[4096];
    if (::getcwd(buffer, sizeof buffer)) g_workingFolder = buffer;
  }
  return g_workingFolder;
}

std::string HostPath(const char* windowsPath) {
  Target t = Resolve(windowsPath);
  return t.where == Target::kHost ? t.host : std::string();
}

FileHandle FileOpen(const char* windowsPath, uint32_t access, uint32_t disposition) {
  Target t = Resolve(windowsPath);
  if (t.where == Target::kImage) return OpenImageFile(t, access, disposition);
  if (t.where != Target::kHost) return kInvalidFile;
  if (t.readOnly) {
    if (RefusedOnDisc(access, disposition)) return kInvalidFile;
    disposition = kOpenExisting;
  }
  int flags = (access & kWrite) ? ((access & kRead) ? O_RDWR : O_WRONLY) : O_RDONLY;
  switch (disposition) {
    case kCreateAlways: flags |= O_CREAT | O_TRUNC; break;
    case kOpenAlways: flags |= O_CREAT; break;
    case kCreateNew: flags |= O_CREAT | O_EXCL; break;
    default: break;
  }
  struct stat st;
  if (::stat(t.host.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return kInvalidFile;
  OpenFile f;
  f.fd = ::open(t.host.c_str(), flags | O_CLOEXEC, 0644);
  if (f.fd < 0) return kInvalidFile;
  return AddFile(f);
}

int FileRead(FileHandle h, void* buffer, uint32_t size, uint32_t* bytesRead) {
  uint32_t scratch = 0;
  if (!bytesRead) bytesRead = &scratch;
  *bytesRead = 0;
  OpenFile f;
  if (!LookupFile(h, &f)) return 0;
  if (f.stream) return f.stream->Read(buffer, size, bytesRead) ? 1 : 0;
  uint32_t total = 0;
  while (total < size) {
    ssize_t n = ::read(f.fd, static_cast<char*>(buffer) + total, size - total);
    if (n < 0) return 0;
    if (n == 0) break;
    total += static_cast<uint32_t>(n);
  }
  *bytesRead = total;
  return 1;
}

int FileWrite(FileHandle h, const void* buffer, uint32_t size, uint32_t* bytesWritten) {
  if (bytesWritten) *bytesWritten = 0;
  OpenFile f;
  if (!LookupFile(h, &f) || f.stream) return 0;
  uint32_t total = 0;
  while (total < size) {
    ssize_t n = ::write(f.fd, static_cast<const char*>(buffer) + total, size - total);
    if (n <= 0) return 0;
    total += static_cast<uint32_t>(n);
  }
  if (bytesWritten) *bytesWritten = total;
  return 1;
}

int FileSeek(FileHandle h, int64_t offset) {
  OpenFile f;
  if (!LookupFile(h, &f) || offset < 0) return 0;
  if (f.stream) return f.stream->Seek(offset) ? 1 : 0;
  return ::lseek(f.fd, offset, SEEK_SET) == offset ? 1 : 0;
}

int64_t FileSize(FileHandle h) {
  OpenFile f;
  if (!LookupFile(h, &f)) return -1;
  if (f.stream) return f.stream->size();
  struct stat st;
  if (::fstat(f.fd, &st) != 0) return -1;
  return st.st_size;
}

int FileFlush(FileHandle h) {
  OpenFile f;
  if (!LookupFile(h, &f)) return 0;
  if (f.stream) return 1;  // nothing was written
  return ::fsync(f.fd) == 0 ? 1 : 0;
}

int FileClose(FileHandle h) {
  OpenFile f;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_files.find(h);
    if (it == g_files.end()) return 0;
    f = it->second;
    g_files.erase(it);
  }
  return f.stream || ::close(f.fd) == 0 ? 1 : 0;
}

int FileDelete(const char* windowsPath) {
  std::string host = WritableHostPath(windowsPath);
  return !host.empty() && ::unlink(host.c_str()) == 0 ? 1 : 0;
}

int FileRename(const char* fromWindowsPath, const char* toWindowsPath) {
  std::string from = WritableHostPath(fromWindowsPath), to = WritableHostPath(toWindowsPath);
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
  Target t = Resolve(windowsPath);
  if (const ImageNode* n = ImageNodeOf(t)) return !n->folder;
  return t.where == Target::kHost && IsRegularFile(t.host);
}

int CreateFolder(const char* windowsPath) {
  std::string host = WritableHostPath(windowsPath);
  return !host.empty() && ::mkdir(host.c_str(), 0755) == 0 ? 1 : 0;
}

int RemoveFolder(const char* windowsPath) {
  std::string host = WritableHostPath(windowsPath);
  return !host.empty() && ::rmdir(host.c_str()) == 0 ? 1 : 0;
}

bool FolderExists(const char* windowsPath) {
  Target t = Resolve(windowsPath);
  if (const ImageNode* n = ImageNodeOf(t)) return n->folder;
  struct stat st;
  return t.where == Target::kHost && ::stat(t.host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ReadWholeFile(const char* windowsPath, std::string* out) {
  out->clear();
  FileHandle h = FileOpen(windowsPath, kRead, kOpenExisting);
  if (h == kInvalidFile) return false;
  char buffer[65536];
  uint32_t got = 0;
  bool ok = true;
  while ((ok = FileRead(h, buffer, sizeof buffer, &got) == 1) && got > 0) out->append(buffer, got);
  FileClose(h);
  return ok;
}

namespace {

// The private copies of disc files made for host libraries, removed at exit.
struct HostCopies {
  std::mutex m;
  std::map<std::string, std::string> made;  // image file and member -> the copy
  ~HostCopies() {
    for (auto& [key, path] : made) ::unlink(path.c_str());
  }
};
HostCopies g_copies;

std::string PrivateTempFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  struct stat st;
  if (runtime && *runtime && ::stat(runtime, &st) == 0 && S_ISDIR(st.st_mode)) return runtime;
  return "/tmp";
}

// Copies the member to a fresh private file; its path, or "" on a failure.
std::string CopyOutOfImage(const Target& t, const ImageNode& n) {
  const size_t dot = n.name.find_last_of('.');
  const std::string suffix = dot == std::string::npos || n.name.size() - dot > 8 ? "" : n.name.substr(dot);
  std::string path = PrivateTempFolder() + "/qv-disc-XXXXXX" + suffix;
  int fd = ::mkstemps(path.data(), static_cast<int>(suffix.size()));
  if (fd < 0) return "";
  ImageStream stream(t.image->file, n.entry, n.size);
  bool ok = stream.Open();
  char buffer[65536];
  uint32_t got = 0;
  while (ok && (ok = stream.Read(buffer, sizeof buffer, &got)) && got > 0)
    ok = ::write(fd, buffer, got) == static_cast<ssize_t>(got);
  ok = ::close(fd) == 0 && ok;
  if (!ok) ::unlink(path.c_str());
  return ok ? path : "";
}

}  // namespace

std::string ReadableHostPath(const char* windowsPath) {
  Target t = Resolve(windowsPath);
  if (t.where == Target::kHost) return IsRegularFile(t.host) ? t.host : "";
  const ImageNode* n = ImageNodeOf(t);
  if (!n || n->folder) return "";
  const std::string key = t.image->file + '\0' + n->entry;
  std::lock_guard<std::mutex> lock(g_copies.m);
  auto it = g_copies.made.find(key);
  if (it != g_copies.made.end()) return it->second;
  std::string path = CopyOutOfImage(t, *n);
  if (!path.empty()) g_copies.made[key] = path;
  return path;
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
  g_workingOnDrive.clear();
  for (auto& [h, f] : g_files)
    if (f.fd >= 0) ::close(f.fd);
  g_files.clear();
}

}  // namespace platform
