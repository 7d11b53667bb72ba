// What the engine's picture loader would say of a BMP file image, shared by
// qvtool gr and qvtool check.
#pragma once
#include <cstring>
#include <string>
#include <vector>

#include "engine/graphics/gdi.h"
#include "engine/graphics/lzss.h"
#include "engine/graphics/picture.h"

constexpr size_t kBmpHeadersBytes = 54;  // file header and info header

// Why the loader would refuse this BMP file image, or nullptr.
inline const char* LoaderProblem(const std::string& bmp) {
  if (bmp.size() < kBmpHeadersBytes) return "shorter than the 54 bytes of BMP headers";
  if (bmp.size() > qv::kPictureFileBytes) return "larger than the loader's 2,000,000-byte picture buffer";
  qv::BitmapInfoHeader header;
  std::memcpy(&header, bmp.data() + 14, sizeof header);
  const char* problem = nullptr;
  qv::CheckPictureHeader(header, static_cast<uint32_t>(bmp.size() - kBmpHeadersBytes), &problem);
  return problem;
}

// The whole file a GR picture decodes to (every two input bytes give at most 18).
inline std::string GrToBmp(const std::string& gr) {
  std::vector<uint8_t> image(gr.size() * 9 + 16);
  uint32_t size = qv::LzssDecode(image.data(), static_cast<uint32_t>(image.size()),
                                 reinterpret_cast<const uint8_t*>(gr.data()), static_cast<uint32_t>(gr.size()));
  return std::string(reinterpret_cast<char*>(image.data()), size);
}
