// Disc images (ISO 9660, with Joliet and Rock Ridge names) read in place
// through libarchive, for drives mapped to an image file. Used by fs.cpp only.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct archive;

namespace platform {

struct ImageNode {
  std::string name;  // UTF-8, as the image spells it
  bool folder = false;
  int64_t size = 0;
  std::string entry;          // the member's path inside the image
  std::vector<int> children;  // indexes into DiscImage::nodes
};

// The image's tree, read once when the drive is mapped; node 0 is the root.
struct DiscImage {
  std::string file;  // host path of the image
  std::vector<ImageNode> nodes;
  std::string label;  // UTF-8: the Joliet volume name, else the primary one
};

// Reads the image's tree and label; nullptr and a reason when it is not an
// image libarchive reads as ISO 9660.
std::shared_ptr<DiscImage> LoadDiscImage(const std::string& file, std::string* error);

// The volume name of an ISO 9660 image: the Joliet descriptor's when there is
// one, else the primary descriptor's, trailing blanks removed. "" when none.
std::string ReadIsoVolumeLabel(const std::string& file);

// One member of an image opened for reading. libarchive streams: a seek
// forward reads ahead, a seek back opens the member again from its start.
class ImageStream {
 public:
  ImageStream(std::string file, std::string entry, int64_t size) : file_(std::move(file)), entry_(std::move(entry)), size_(size) {}
  ~ImageStream();
  ImageStream(const ImageStream&) = delete;
  ImageStream& operator=(const ImageStream&) = delete;

  bool Open();
  bool Read(void* buffer, uint32_t size, uint32_t* bytesRead);
  bool Seek(int64_t offset);
  int64_t size() const { return size_; }

 private:
  bool Skip(int64_t bytes);
  void Close();

  std::string file_, entry_;
  int64_t size_ = 0;
  int64_t pos_ = 0;     // where the next read starts
  int64_t stream_ = 0;  // how far libarchive has delivered
  ::archive* a_ = nullptr;
};

}  // namespace platform
