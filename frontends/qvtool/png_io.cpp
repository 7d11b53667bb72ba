#include "frontends/qvtool/png_io.h"

#include <png.h>

#include <cstring>

#include "engine/graphics/gdi.h"
#include "frontends/qvtool/picture_check.h"

namespace {

uint8_t Widen(uint16_t five) { return static_cast<uint8_t>((five << 3) | (five >> 2)); }

void Put16(std::string* out, uint16_t v) { out->append({static_cast<char>(v), static_cast<char>(v >> 8)}); }
void Put32(std::string* out, uint32_t v) {
  Put16(out, static_cast<uint16_t>(v));
  Put16(out, static_cast<uint16_t>(v >> 16));
}

}  // namespace

bool IsPngFile(const std::string& bytes) { return bytes.size() >= 8 && png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) == 0; }

namespace {

struct PngSource {
  const std::string* bytes;
  size_t at;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t size) {
  auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
  if (source->at + size > source->bytes->size()) png_error(png, "the file ends inside the picture");
  std::memcpy(out, source->bytes->data() + source->at, size);
  source->at += size;
}

}  // namespace

// The classic reader, not the simplified one: that one takes 16-bit files for
// linear light and changes their colours; here 16 bits are only scaled to 8.
bool ReadPng(const std::string& bytes, RgbImage* image, std::string* error) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  std::vector<uint8_t> rgba;
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    *error = "not a PNG file libpng can read";
    return false;
  }
  PngSource source{&bytes, 0};
  png_set_read_fn(png, &source, ReadFromMemory);
  png_read_info(png, info);
  png_set_scale_16(png);
  png_set_palette_to_rgb(png);
  png_set_expand_gray_1_2_4_to_8(png);
  png_set_tRNS_to_alpha(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
  rgba.resize(static_cast<size_t>(width) * height * 4);
  std::vector<png_bytep> rows(height);
  for (png_uint_32 y = 0; y < height; ++y) rows[y] = rgba.data() + static_cast<size_t>(y) * width * 4;
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  image->width = static_cast<int>(width);
  image->height = static_cast<int>(height);
  image->rgb.resize(static_cast<size_t>(width) * height * 3);
  image->translucent = 0;
  for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) {
    std::memcpy(&image->rgb[i * 3], &rgba[i * 4], 3);
    if (rgba[i * 4 + 3] != 255) ++image->translucent;
  }
  return true;
}

bool WritePng(const std::string& hostPath, const RgbImage& image) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGB;
  return png_image_write_to_file(&png, hostPath.c_str(), 0, image.rgb.data(), 0, nullptr) != 0;
}

namespace {

// The engine's drawing of a BMP file image into a 16-bit bitmap of its size.
bool Draw(const std::string& bmp, RgbImage* image) {
  qv::BitmapInfoHeader header;
  std::memcpy(&header, bmp.data() + 14, sizeof header);
  qv::BitmapInfoHeader target = header;
  target.bitCount = 16;
  uint16_t* pixels = nullptr;
  uint32_t bitmap = qv::CreateDibSection(target, &pixels);
  uint32_t dc = qv::CreateCompatibleDc(0);
  uint32_t before = qv::SelectBitmap(dc, bitmap);
  qv::SetDIBitsToDevice(dc, 0, 0, header.width, header.height, reinterpret_cast<const uint8_t*>(bmp.data()) + kBmpHeadersBytes,
                        static_cast<uint32_t>(bmp.size() - kBmpHeadersBytes), header);
  int w = 0, h = 0;
  bool drawn = qv::DcPixels(dc, &pixels, &w, &h);
  if (drawn) {
    image->width = w;
    image->height = h;
    image->rgb.resize(static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y) {
      const uint16_t* row = pixels + static_cast<size_t>(h - 1 - y) * w;  // the bitmap's rows are bottom-up
      for (int x = 0; x < w; ++x) {
        uint8_t* out = &image->rgb[(static_cast<size_t>(y) * w + x) * 3];
        out[0] = Widen((row[x] >> 10) & 31);
        out[1] = Widen((row[x] >> 5) & 31);
        out[2] = Widen(row[x] & 31);
      }
    }
  }
  qv::SelectBitmap(dc, before);
  qv::DeleteDc(dc);
  qv::DeleteBitmap(bitmap);
  return drawn;
}

}  // namespace

bool DrawnPicture(const std::string& bmp, RgbImage* image) { return !LoaderProblem(bmp) && Draw(bmp, image); }

std::string Bmp555(const RgbImage& image, int* lost) {
  // A 24-bit image first, drawn by the engine's own rule, then stored as its 5-5-5 pixels.
  const uint32_t stride24 = (static_cast<uint32_t>(image.width) * 3 + 3) & ~3u;
  const uint32_t stride16 = (static_cast<uint32_t>(image.width) * 2 + 3) & ~3u;
  auto file = [&](uint16_t bits, uint32_t stride) {
    std::string out = "BM";
    uint32_t pixelBytes = stride * static_cast<uint32_t>(image.height);
    Put32(&out, static_cast<uint32_t>(kBmpHeadersBytes) + pixelBytes);
    Put32(&out, 0);
    Put32(&out, static_cast<uint32_t>(kBmpHeadersBytes));
    Put32(&out, 40);
    Put32(&out, static_cast<uint32_t>(image.width));
    Put32(&out, static_cast<uint32_t>(image.height));
    Put16(&out, 1);
    Put16(&out, bits);
    for (int i = 0; i < 6; ++i) Put32(&out, i == 1 ? pixelBytes : 0);
    out.resize(kBmpHeadersBytes + pixelBytes, '\0');
    return out;
  };
  std::string bmp24 = file(24, stride24);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const uint8_t* in = &image.rgb[(static_cast<size_t>(y) * image.width + x) * 3];
      char* px = &bmp24[kBmpHeadersBytes + static_cast<size_t>(image.height - 1 - y) * stride24 + x * 3];
      px[0] = static_cast<char>(in[2]);
      px[1] = static_cast<char>(in[1]);
      px[2] = static_cast<char>(in[0]);
    }
  }
  RgbImage drawn;
  *lost = 0;
  if (!Draw(bmp24, &drawn)) return "";  // the 24-bit image may exceed the loader's limits; its 16-bit one is checked
  std::string bmp16 = file(16, stride16);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      size_t i = (static_cast<size_t>(y) * image.width + x) * 3;
      const uint8_t* d = &drawn.rgb[i];
      if (std::memcmp(d, &image.rgb[i], 3) != 0) ++*lost;
      uint16_t v = static_cast<uint16_t>(((d[0] >> 3) << 10) | ((d[1] >> 3) << 5) | (d[2] >> 3));
      char* px = &bmp16[kBmpHeadersBytes + static_cast<size_t>(image.height - 1 - y) * stride16 + x * 2];
      px[0] = static_cast<char>(v);
      px[1] = static_cast<char>(v >> 8);
    }
  }
  return bmp16;
}
