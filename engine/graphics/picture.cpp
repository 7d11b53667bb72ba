#include "engine/graphics/picture.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "engine/archive/name_match.h"
#include "engine/core/errorbox.h"
#include "engine/core/process.h"
#include "engine/core/product.h"
#include "engine/graphics/blink.h"
#include "engine/graphics/lzss.h"
#include "platform/fs.h"

namespace qv {

std::atomic<int32_t> g_blinkActive{0};

namespace {

constexpr uint32_t kFileHeaderBytes = 14;
constexpr uint32_t kPixelsAt = kFileHeaderBytes + sizeof(BitmapInfoHeader);  // 54: no colour table
constexpr int kMaxSide = 2048;
constexpr int kClearedSide = 800;

void ShowLoadFailure(const char* name) { ErrorBoxF(J("ＣＧファイル読み込み失敗しました %s"), name); }

Surface FailureResult(Surface target) {
  target.pixels = nullptr;
  return target;
}

// Not cleared: every reader of the buffer stops at the bytes that were read or decoded into it.
uint8_t* NewFileBuffer() { return new (std::nothrow) uint8_t[kPictureFileBytes]; }

// Checks the header of a BMP image and draws its pixels into the decode surface.
int DrawImage(const uint8_t* image, uint32_t imageBytes, BitmapInfoHeader* header) {
  if (imageBytes < kPixelsAt) return 0;
  std::memcpy(header, image + kFileHeaderBytes, sizeof *header);
  const char* problem = nullptr;
  if (!CheckPictureHeader(*header, imageBytes - kPixelsAt, &problem)) return 0;
  SetDIBitsToDevice(g_decode.dc, 0, 0, header->width, header->height, image + kPixelsAt, imageBytes - kPixelsAt,
                    *header);
  return 1;
}

// The pack's members: 1 drawn, 0 found but unusable, -1 not in the pack (or its read failed).
int DrawFromPackBmp(const char* memberName, uint8_t* fileBuffer, BitmapInfoHeader* header) {
  int size = PackRead(&g_cgPack, memberName, fileBuffer, kPictureFileBytes, nullptr);
  if (size < 0) return -1;
  return DrawImage(fileBuffer, static_cast<uint32_t>(size), header);
}

int DrawFromPackGr(const char* memberName, uint8_t* fileBuffer, BitmapInfoHeader* header) {
  int size = PackRead(&g_cgPack, memberName, fileBuffer, kPictureFileBytes, nullptr);
  if (size < 0) return -1;
  uint8_t* image = NewFileBuffer();
  if (!image) {
    ErrorBox(J("パックデータメモリが作成できませんでした"));
    return 0;
  }
  uint32_t imageBytes = LzssDecode(image, kPictureFileBytes, fileBuffer, static_cast<uint32_t>(size));
  int drawn = DrawImage(image, imageBytes, header);
  delete[] image;
  return drawn;
}

int DrawFromLooseGr(const char* path, uint8_t* fileBuffer, BitmapInfoHeader* header) {
  int size = LzssDecodeFile(path, fileBuffer, kPictureFileBytes);
  if (size < 0) return -1;
  return DrawImage(fileBuffer, static_cast<uint32_t>(size), header);
}

// The loose BMP is read as its 54 header bytes and then at most the limit of pixel bytes.
int DrawFromLooseBmp(const char* path, uint8_t* fileBuffer, BitmapInfoHeader* header) {
  platform::FileHandle file = platform::FileOpen(path, platform::kRead, platform::kOpenExisting);
  if (file == platform::kInvalidFile) return -1;
  uint8_t head[kPixelsAt];
  uint32_t headBytes = 0, pixelBytes = 0;
  int read = platform::FileRead(file, head, kPixelsAt, &headBytes) && headBytes == kPixelsAt &&
             platform::FileRead(file, fileBuffer, kPictureFileBytes, &pixelBytes);
  platform::FileClose(file);
  if (!read) return 0;
  std::memcpy(header, head + kFileHeaderBytes, sizeof *header);
  const char* problem = nullptr;
  if (!CheckPictureHeader(*header, pixelBytes, &problem)) return 0;
  SetDIBitsToDevice(g_decode.dc, 0, 0, header->width, header->height, fileBuffer, pixelBytes, *header);
  return 1;
}

// Runs the search order; 1 drawn, 0 nothing usable (messages of the sources shown).
int DrawFromFirstSource(const char* name, uint8_t* fileBuffer, BitmapInfoHeader* header) {
  char member[kPictureNameMax + 8];
  std::snprintf(member, sizeof member, "%s.bmp", name);
  int drawn = DrawFromPackBmp(member, fileBuffer, header);
  if (drawn >= 0) return drawn;
  std::snprintf(member, sizeof member, "%s.gr", name);
  drawn = DrawFromPackGr(member, fileBuffer, header);
  if (drawn >= 0) return drawn;
  char path[sizeof g_paths.cgFolder + kPictureNameMax + 8];
  std::snprintf(path, sizeof path, "%s%s.gr", g_paths.cgFolder, name);
  drawn = DrawFromLooseGr(path, fileBuffer, header);
  if (drawn >= 0) return drawn;
  std::snprintf(path, sizeof path, "%s%s.bmp", g_paths.cgFolder, name);
  return DrawFromLooseBmp(path, fileBuffer, header) == 1 ? 1 : 0;
}

// The decode surface's top-left square is black wherever the picture did not
// land: a drawn picture's header promised every row, so it covers its whole
// width x height and only the rest of the square needs clearing.
void ClearAroundPicture(int width, int height) {
  FillBlack(g_decode.dc, width, 0, kClearedSide - width, std::min(height, kClearedSide));
  FillBlack(g_decode.dc, 0, height, kClearedSide, kClearedSide - height);
}

bool IsBlinkPicture(const char* name) {
  if (name[0] == '\0') return false;
  for (int i = 1; i < kBlinkEntries; ++i) {  // entry 0 holds only the timing
    if (NameBeginsWith(g_blinks[i].picture, sizeof g_blinks[i].picture, name)) return true;
  }
  return false;
}

}  // namespace

int CheckPictureHeader(const BitmapInfoHeader& header, uint32_t pixelBytes, const char** problem) {
  *problem = nullptr;
  if (header.size != sizeof(BitmapInfoHeader)) {
    *problem = "the info header is not the 40-byte kind";
  } else if (header.width < 1 || header.width > kMaxSide || header.height < 1 || header.height > kMaxSide) {
    *problem = "width and height must be 1..2048 (rows bottom-up)";
  } else if (header.planes != 1) {
    *problem = "planes must be 1";
  } else if (header.bitCount != 16 && header.bitCount != 24 && header.bitCount != 32) {
    *problem = "bits per pixel must be 16, 24 or 32";
  } else if (header.compression != 0) {
    *problem = "compression must be none (BI_RGB)";
  } else if (header.clrUsed != 0) {
    *problem = "a colour table is not allowed";
  } else {
    uint64_t rowBytes = ((static_cast<uint64_t>(header.width) * header.bitCount + 31) / 32) * 4;
    uint64_t rows = rowBytes * static_cast<uint64_t>(header.height);
    if (rows > kPictureFileBytes) {
      *problem = "the pixel rows take more than 2,000,000 bytes";
    } else if (rows > pixelBytes) {
      *problem = "the file holds fewer pixel bytes than its header says";
    }
  }
  return *problem ? 0 : 1;
}

Surface LoadPicture(const char* name, Surface target) {
  if (std::strlen(name) > static_cast<size_t>(kPictureNameMax)) {
    ShowLoadFailure(name);
    return FailureResult(target);
  }
  uint8_t* fileBuffer = NewFileBuffer();
  if (!fileBuffer) {
    ErrorBox(J("デコード用メモリが作成できませんでした"));
    ShowLoadFailure(name);
    return FailureResult(target);
  }
  BitmapInfoHeader header{};
  int drawn = DrawFromFirstSource(name, fileBuffer, &header);
  delete[] fileBuffer;
  if (!drawn) {
    FillBlack(g_decode.dc, 0, 0, kClearedSide, kClearedSide);
    ShowLoadFailure(name);
    return FailureResult(target);
  }
  ClearAroundPicture(header.width, header.height);
  BitBlt(target.dc, 0, 0, target.header.width, target.header.height, g_decode.dc, 0, 0);
  if (IsBlinkPicture(name)) {
    SetBlinkActive(0);  // before surface 10 changes: the blinker reads it
    BitBlt(g_pictures[kBlinkFrameSurface].dc, 0, 0, 800, 600, g_decode.dc, 0, 600);
  }
  Surface result = target;
  result.header = header;
  result.header.bitCount = 16;
  result.header.sizeImage = 960000;
  return result;
}

}  // namespace qv
