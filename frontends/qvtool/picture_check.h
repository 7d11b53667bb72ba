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

// Why the loader would refuse a BMP file of fileSize bytes that begins with
// headers (its first 54 bytes, or all of a shorter file), or nullptr.
inline const char* LoaderProblem(const std::string& headers, uint64_t fileSize) {
  if (fileSize < kBmpHeadersBytes || headers.size() < kBmpHeadersBytes) return "shorter than the 54 bytes of BMP headers";
  if (fileSize > qv::kPictureFileBytes) return "larger than the loader's 2,000,000-byte picture buffer";
  qv::BitmapInfoHeader header;
  std::memcpy(&header, headers.data() + 14, sizeof header);
  const char* problem = nullptr;
  qv::CheckPictureHeader(header, static_cast<uint32_t>(fileSize - kBmpHeadersBytes), &problem);
  return problem;
}

// Why the loader would refuse this BMP file image, or nullptr.
inline const char* LoaderProblem(const std::string& bmp) { return LoaderProblem(bmp, bmp.size()); }

// The whole file a GR picture decodes to (every two input bytes give at most 18).
inline std::string GrToBmp(const std::string& gr) {
  std::vector<uint8_t> image(gr.size() * 9 + 16);
  uint32_t size = qv::LzssDecode(image.data(), static_cast<uint32_t>(image.size()),
                                 reinterpret_cast<const uint8_t*>(gr.data()), static_cast<uint32_t>(gr.size()));
  return std::string(reinterpret_cast<char*>(image.data()), size);
}
