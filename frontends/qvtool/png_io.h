// Pictures as PNG for qvtool: read and written with libpng, turned into the
// engine's 16-bit 5-5-5 pixels by the engine's own drawing code.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// 8-bit RGB pixels, top-down rows.
struct RgbImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;  // width * height * 3
  int translucent = 0;       // pixels whose alpha was below 255 (the alpha is dropped)
};

bool IsPngFile(const std::string& bytes);
// Reads a PNG of any colour type; false and a reason in error.
bool ReadPng(const std::string& bytes, RgbImage* image, std::string* error);
bool WritePng(const std::string& hostPath, const RgbImage& image);

// What the engine draws of a BMP file image, as 5-5-5 pixels widened to 8
// bits the way screenshots show them; false when the engine would not draw it.
bool DrawnPicture(const std::string& bmp, RgbImage* image);
// A 16-bit 5-5-5 BMP of the image, each channel cut to its top 5 bits as the
// engine draws; lost counts the pixels that do not come back the same.
std::string Bmp555(const RgbImage& image, int* lost);
