// The game window's icon from a PNG file.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

constexpr int kIconMaxSide = 512;

// Reads a PNG (any colour type) as 0xAARRGGBB pixels, top row first; false
// with the reason when it is not a PNG or is larger than kIconMaxSide a side.
bool ReadIconPng(const std::string& hostPath, std::vector<uint32_t>* argb, int* w, int* h, std::string* why);

}  // namespace platform
