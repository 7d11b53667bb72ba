// qvtool gr: GR pictures (a whole BMP file compressed with LZSS) from BMP
// files and back, checked against what the engine's picture loader accepts.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/graphics/lzss.h"
#include "frontends/common/cli.h"
#include "frontends/qvtool/commands.h"
#include "frontends/qvtool/picture_check.h"
#include "frontends/qvtool/png_io.h"
#include "platform/fs.h"

namespace {

constexpr int kLoaderSideMax = 2048;  // LoaderProblem checks it again on the BMP

void Fail(const std::string& text) { std::fprintf(stderr, "qvtool gr: %s\n", text.c_str()); }

bool EndsWithPng(const std::string& path) {
  return path.size() >= 4 && (path.compare(path.size() - 4, 4, ".png") == 0 || path.compare(path.size() - 4, 4, ".PNG") == 0);
}

bool ReadInput(const std::string& path, std::string* bytes) {
  if (platform::ReadHostFile(path, bytes)) return true;
  Fail("cannot read " + path);
  return false;
}

bool WriteOutput(const std::string& path, const void* data, size_t size) {
  if (platform::WriteHostFile(path, data, size)) return true;
  Fail("cannot write " + path);
  return false;
}

// The BMP file image to compress: IN itself, or IN's PNG as the engine draws it.
bool PictureToEncode(const std::string& in, std::string* bmp) {
  std::string bytes;
  if (!ReadInput(in, &bytes)) return false;
  if (!IsPngFile(bytes)) {
    if (bytes.compare(0, 2, "BM") != 0) {
      Fail(in + " is neither a PNG nor a BMP file");
      return false;
    }
    *bmp = bytes;
    return true;
  }
  RgbImage image;
  std::string error;
  if (!ReadPng(bytes, &image, &error)) {
    Fail(in + ": " + error);
    return false;
  }
  if (image.width > kLoaderSideMax || image.height > kLoaderSideMax) {
    Fail(in + ": the engine would refuse this picture: wider or taller than 2048 pixels");
    return false;
  }
  int lost = 0;
  *bmp = Bmp555(image, &lost);
  if (lost > 0)
    std::printf("%s: %d of %d pixels change colour: the engine keeps 5 bits of each of red, green and blue\n",
                in.c_str(), lost, image.width * image.height);
  if (image.translucent > 0)
    std::printf("%s: %d pixels are not opaque: the engine's pictures have no transparency, it is dropped\n",
                in.c_str(), image.translucent);
  return true;
}

int Encode(const std::string& in, const std::string& out) {
  std::string bmp;
  if (!PictureToEncode(in, &bmp)) return 1;
  if (const char* problem = LoaderProblem(bmp)) {
    Fail(in + ": the engine would refuse this picture: " + problem);
    if (bmp.size() > 30 && bmp[28] == 16 && bmp[30] == 3)
      Fail("(16-bit files from ImageMagick are marked as bit fields; write 24-bit BMP3 instead)");
    return 1;
  }
  std::vector<uint8_t> packed(qv::LzssEncodeBound(static_cast<uint32_t>(bmp.size())));
  int size = qv::LzssEncode(packed.data(), static_cast<uint32_t>(packed.size()),
                            reinterpret_cast<const uint8_t*>(bmp.data()), static_cast<uint32_t>(bmp.size()));
  if (size < 0) {
    Fail("out of memory while compressing " + in);
    return 1;
  }
  if (!WriteOutput(out, packed.data(), static_cast<size_t>(size))) return 1;
  std::printf("%s: %zu -> %d bytes (%.1f%%)\n", in.c_str(), bmp.size(), size,
              bmp.empty() ? 0.0 : 100.0 * size / static_cast<double>(bmp.size()));
  return 0;
}

int Decode(const std::string& in, const std::string& out) {
  std::string gr;
  if (!ReadInput(in, &gr)) return 1;
  if (gr.size() > qv::kLzssFileLimit) {
    Fail(in + " is " + std::to_string(gr.size()) + " bytes; the engine reads GR files of at most 4,000,000");
    return 1;
  }
  std::string bmp = GrToBmp(gr);
  if (EndsWithPng(out)) {
    RgbImage drawn;
    if (!DrawnPicture(bmp, &drawn)) {
      Fail(in + ": the engine would refuse this picture: " + std::string(LoaderProblem(bmp)));
      return 1;
    }
    if (!WritePng(out, drawn)) {
      Fail("cannot write " + out);
      return 1;
    }
  } else {
    if (!WriteOutput(out, bmp.data(), bmp.size())) return 1;
    if (const char* problem = LoaderProblem(bmp))
      Fail("warning: " + in + ": the engine would refuse this picture: " + problem);
  }
  std::printf("%s: %zu -> %zu bytes\n", in.c_str(), gr.size(), bmp.size());
  return 0;
}

}  // namespace

int RunGrCommand(int argc, char** argv) {
  CLI::App app{"Encode and decode GR pictures (LZSS-compressed BMP files).", "qvtool gr"};
  app.require_subcommand(1);
  std::string in, out;
  CLI::App* encode = app.add_subcommand("encode", "compress a BMP file into a GR picture");
  encode->add_option("IN", in, "the BMP file (16, 24 or 32 bits, uncompressed, no colour table) or a PNG file")->required();
  encode->add_option("OUT", out, "the GR file to write")->required();
  CLI::App* decode = app.add_subcommand("decode", "expand a GR picture into its BMP file");
  decode->add_option("IN", in, "the GR file")->required();
  decode->add_option("OUT", out, "the BMP file to write, or a PNG file (OUT ending in .png): the picture as the engine draws it")->required();

  if (int code = ParseCommandLine(app, argc, argv); code >= 0) return code;
  return encode->parsed() ? Encode(in, out) : Decode(in, out);
}
