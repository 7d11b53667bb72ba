// Picture files: BMP, or GR (a whole BMP file compressed with LZSS), found by
// name in the CG pack or the CG folder and decoded through the decode surface.
#pragma once
#include <atomic>
#include <cstdint>

#include "engine/graphics/gdi.h"
#include "engine/graphics/surface.h"

namespace qv {

// 1 while the blinker may draw blink frames; cleared by every load of a
// picture listed in the eye-blink table, before picture surface 10 changes.
extern std::atomic<int32_t> g_blinkActive;

constexpr uint32_t kPictureFileBytes = 2000000;  // file image and pixel-row limit
constexpr int kPictureNameMax = 59;

// Loads the named picture (no extension) into target, searching the pack's
// BMP, the pack's GR, the folder's GR and the folder's BMP in that order.
// Returns target's record with the picture's header (bit count 16, image size
// 960,000); on failure its pixel pointer is null and target is unchanged.
Surface LoadPicture(const char* name, Surface target);

// Whether a BMP header and the pixel bytes after it are a picture the loader
// draws: 1, or 0 with a short English reason in *problem.
int CheckPictureHeader(const BitmapInfoHeader& header, uint32_t pixelBytes, const char** problem);

}  // namespace qv
