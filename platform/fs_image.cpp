#include "platform/fs_image.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>

namespace platform {

namespace {

constexpr int kSector = 2048;
constexpr int kFirstDescriptorSector = 16;
constexpr int kMaxDescriptors = 64;
constexpr int kVolumeIdOffset = 40, kVolumeIdBytes = 32;
constexpr int kEscapesOffset = 88;
constexpr int kBlockSizeOffset = 128, kRootRecordOffset = 156;
// A disc holds far fewer entries, and far less deep, than these: an image
// whose folders go beyond them loops back into itself.
constexpr size_t kMaxEntries = 200000, kMaxDepth = 64, kMaxPathBytes = 4096;
constexpr size_t kReadBlock = 64 * 1024;

::archive* OpenImage(const std::string& file, std::string* error) {
  ::archive* a = archive_read_new();
  if (!a) return nullptr;
  archive_read_support_format_iso9660(a);
  if (archive_read_open_filename(a, file.c_str(), kReadBlock) != ARCHIVE_OK) {
    if (error) *error = archive_error_string(a) ? archive_error_string(a) : "cannot be read";
    archive_read_free(a);
    return nullptr;
  }
  return a;
}

// Joliet names come as UTF-8 from libarchive; Rock Ridge names are the
// bytes the image holds, which are UTF-8 on images made today.
std::string EntryPath(archive_entry* e) {
  const char* utf8 = archive_entry_pathname_utf8(e);
  const char* raw = archive_entry_pathname(e);
  return utf8 ? utf8 : raw ? raw : "";
}

std::vector<std::string> SplitMemberPath(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string part = path.substr(start, end - start);
    if (!part.empty() && part != ".") parts.push_back(part);
    start = end + 1;
  }
  return parts;
}

int ChildNamed(const DiscImage& image, int parent, const std::string& name) {
  for (int child : image.nodes[parent].children)
    if (image.nodes[child].name == name) return child;
  return -1;
}

// The node for a member's path, making the folders on the way.
int NodeFor(DiscImage* image, const std::vector<std::string>& parts) {
  int node = 0;
  for (const std::string& part : parts) {
    int child = ChildNamed(*image, node, part);
    if (child < 0) {
      child = static_cast<int>(image->nodes.size());
      ImageNode made;
      made.name = part;
      made.folder = true;
      image->nodes.push_back(made);
      image->nodes[node].children.push_back(child);
    }
    node = child;
  }
  return node;
}

void AppendUtf8(std::string* out, unsigned cp) {
  if (cp < 0x80) {
    out->push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string TrimBlanks(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  return s;
}

// The Joliet descriptor's volume name is UCS-2, big-endian.
std::string JolietName(const unsigned char* id) {
  std::string out;
  for (int i = 0; i + 1 < kVolumeIdBytes; i += 2) {
    unsigned cp = (id[i] << 8) | id[i + 1];
    if (cp >= 0xD800 && cp <= 0xDFFF) cp = '?';
    AppendUtf8(&out, cp);
  }
  return TrimBlanks(out);
}

bool IsJolietEscape(const unsigned char* escapes) {
  return escapes[0] == '%' && escapes[1] == '/' && (escapes[2] == '@' || escapes[2] == 'C' || escapes[2] == 'E');
}

uint32_t Le32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

struct Descriptors {
  std::string primary, joliet;  // the volume names
  bool rootsInside = true;      // every root folder lies inside the file
};

Descriptors ReadDescriptors(const std::string& file) {
  Descriptors out;
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return out;
  struct stat st;
  const int64_t fileSize = ::fstat(fd, &st) == 0 ? st.st_size : 0;
  unsigned char d[kSector];
  for (int k = 0; k < kMaxDescriptors; ++k) {
    off_t at = static_cast<off_t>(kFirstDescriptorSector + k) * kSector;
    if (::pread(fd, d, sizeof d, at) != static_cast<ssize_t>(sizeof d)) break;
    if (std::memcmp(d + 1, "CD001", 5) != 0 || d[0] == 255) break;
    if (d[0] != 1 && d[0] != 2) continue;
    const unsigned char* root = d + kRootRecordOffset;
    const int64_t block = d[kBlockSizeOffset] | d[kBlockSizeOffset + 1] << 8;
    if (static_cast<int64_t>(Le32(root + 2)) * block + Le32(root + 10) > fileSize) out.rootsInside = false;
    const char* id = reinterpret_cast<const char*>(d + kVolumeIdOffset);
    if (d[0] == 1 && out.primary.empty()) out.primary = TrimBlanks(std::string(id, kVolumeIdBytes));
    if (d[0] == 2 && out.joliet.empty() && IsJolietEscape(d + kEscapesOffset)) out.joliet = JolietName(d + kVolumeIdOffset);
  }
  ::close(fd);
  return out;
}

}  // namespace

std::string ReadIsoVolumeLabel(const std::string& file) {
  Descriptors d = ReadDescriptors(file);
  return d.joliet.empty() ? d.primary : d.joliet;
}

std::shared_ptr<DiscImage> LoadDiscImage(const std::string& file, std::string* error) {
  std::string why;
  Descriptors descriptors = ReadDescriptors(file);
  if (!descriptors.rootsInside) {
    *error = "a damaged ISO 9660 image (its root folder lies past its end)";
    return nullptr;
  }
  ::archive* a = OpenImage(file, &why);
  if (!a) {
    *error = "not an ISO 9660 image (" + why + ")";
    return nullptr;
  }
  auto image = std::make_shared<DiscImage>();
  image->file = file;
  image->nodes.push_back(ImageNode{"", true, 0, "", {}});
  std::map<std::string, int64_t> sizes;
  std::vector<std::pair<int, std::string>> links;  // node, the member holding its data
  archive_entry* e = nullptr;
  size_t entries = 0;
  int r;
  while ((r = archive_read_next_header(a, &e)) == ARCHIVE_OK || r == ARCHIVE_WARN) {
    std::string path = EntryPath(e);
    std::vector<std::string> parts = SplitMemberPath(path);
    if (parts.empty()) continue;
    if (++entries > kMaxEntries || parts.size() > kMaxDepth || path.size() > kMaxPathBytes) {
      r = ARCHIVE_FATAL;
      archive_set_error(a, EINVAL, "its folders loop back into themselves");
      break;
    }
    mode_t type = archive_entry_filetype(e);
    const char* hardlink = archive_entry_hardlink(e);
    if (type != AE_IFDIR && type != AE_IFREG && !hardlink) continue;  // symbolic links and devices
    int node = NodeFor(image.get(), parts);
    ImageNode& n = image->nodes[node];
    n.folder = type == AE_IFDIR;
    n.entry = path;
    n.size = n.folder ? 0 : archive_entry_size(e);
    if (!n.folder) sizes[path] = n.size;
    if (hardlink) links.push_back({node, hardlink});
  }
  bool complete = r == ARCHIVE_EOF;
  if (!complete) why = archive_error_string(a) ? archive_error_string(a) : "damaged";
  archive_read_free(a);
  if (!complete) {
    *error = "the image's folders cannot be read (" + why + ")";
    return nullptr;
  }
  for (auto& [node, target] : links) {
    image->nodes[node].entry = target;
    image->nodes[node].size = sizes.count(target) ? sizes[target] : 0;
  }
  image->label = descriptors.joliet.empty() ? descriptors.primary : descriptors.joliet;
  return image;
}

ImageStream::~ImageStream() { Close(); }

void ImageStream::Close() {
  if (a_) archive_read_free(a_);
  a_ = nullptr;
}

bool ImageStream::Open() {
  Close();
  pos_ = stream_ = 0;
  a_ = OpenImage(file_, nullptr);
  if (!a_) return false;
  archive_entry* e = nullptr;
  int r;
  while ((r = archive_read_next_header(a_, &e)) == ARCHIVE_OK || r == ARCHIVE_WARN) {
    if (EntryPath(e) == entry_) return true;
  }
  Close();
  return false;
}

bool ImageStream::Skip(int64_t bytes) {
  char scratch[16384];
  while (bytes > 0) {
    la_ssize_t n = archive_read_data(a_, scratch, static_cast<size_t>(std::min<int64_t>(bytes, sizeof scratch)));
    if (n < 0) return false;
    if (n == 0) break;
    stream_ += n;
    bytes -= n;
  }
  return true;
}

bool ImageStream::Read(void* buffer, uint32_t size, uint32_t* bytesRead) {
  *bytesRead = 0;
  if (pos_ >= size_) return true;
  if (!a_ || stream_ > pos_) {
    int64_t want = pos_;
    if (!Open()) return false;
    pos_ = want;
  }
  if (stream_ < pos_ && !Skip(pos_ - stream_)) return false;
  uint32_t total = 0;
  while (total < size) {
    la_ssize_t n = archive_read_data(a_, static_cast<char*>(buffer) + total, size - total);
    if (n < 0) return false;
    if (n == 0) break;
    total += static_cast<uint32_t>(n);
  }
  stream_ += total;
  pos_ += total;
  *bytesRead = total;
  return true;
}

// The stream itself moves at the next read, so that seeks cost nothing alone.
bool ImageStream::Seek(int64_t offset) {
  if (offset < 0) return false;
  pos_ = offset;
  return true;
}

}  // namespace platform
