#include "platform/window_icon.h"

#include <png.h>

#include "platform/fs.h"

namespace platform {

bool ReadIconPng(const std::string& hostPath, std::vector<uint32_t>* argb, int* w, int* h, std::string* why) {
  std::string bytes;
  if (!ReadHostFile(hostPath, &bytes)) {
    *why = "cannot read " + hostPath;
    return false;
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    *why = hostPath + " is not a PNG file: " + image.message;
    return false;
  }
  if (image.width == 0 || image.height == 0 || image.width > kIconMaxSide || image.height > kIconMaxSide) {
    png_image_free(&image);
    *why = hostPath + " is larger than " + std::to_string(kIconMaxSide) + " pixels a side";
    return false;
  }
  image.format = PNG_FORMAT_BGRA;  // bytes blue, green, red, alpha
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    *why = hostPath + ": " + image.message;
    png_image_free(&image);
    return false;
  }
  *w = static_cast<int>(image.width);
  *h = static_cast<int>(image.height);
  argb->resize(static_cast<size_t>(*w) * *h);
  for (size_t i = 0; i < argb->size(); ++i) {
    const uint8_t* p = &pixels[i * 4];
    (*argb)[i] = static_cast<uint32_t>(p[3]) << 24 | static_cast<uint32_t>(p[2]) << 16 |
                 static_cast<uint32_t>(p[1]) << 8 | p[0];
  }
  return true;
}

}  // namespace platform
