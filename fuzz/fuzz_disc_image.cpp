// A disc image mapped as a CD-ROM drive comes from the player: any bytes.
// The drive is mapped (its folders and label read), then every folder is
// listed and every file read to its end, as the install scenario would.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/fs.h"

namespace {

constexpr int kMaxDepth = 8;
constexpr int kMaxFiles = 64;

void ReadFilesIn(const std::string& folder, int depth, int* files) {
  std::vector<std::string> names;
  if (depth > kMaxDepth || !platform::ListFolders(folder.c_str(), &names)) return;
  for (const std::string& name : names) ReadFilesIn(folder + name + "\\", depth + 1, files);
  platform::ListFiles(folder.c_str(), &names);
  for (const std::string& name : names) {
    if (++*files > kMaxFiles) return;
    platform::FileHandle h = platform::FileOpen((folder + name).c_str(), platform::kRead, platform::kOpenExisting);
    if (h == platform::kInvalidFile) continue;
    char buffer[4096];
    uint32_t n = 0;
    int64_t total = 0;
    while (platform::FileRead(h, buffer, sizeof buffer, &n) == 1 && n > 0) total += n;
    if (total > platform::FileSize(h)) __builtin_trap();
    platform::FileSeek(h, 1);  // back: the member is opened again
    platform::FileRead(h, buffer, sizeof buffer, &n);
    platform::FileClose(h);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string image = qvfuzz::ScratchFolder("disc_image") + "/disc.iso";
  if (!platform::WriteHostFile(image, data, size)) return 0;
  std::string error;
  if (!platform::MapDrive('Q', platform::DriveMapping{image, platform::DriveType::kCdrom, false, ""}, &error)) return 0;
  std::string label;
  platform::QueryVolumeLabel('Q', &label);
  int files = 0;
  ReadFilesIn("Q:\\", 0, &files);
  return 0;
}
