// Picture files come from packs and folders a game ships: any bytes, as a
// BMP and as a GR picture.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/core/process.h"
#include "engine/graphics/picture.h"
#include "engine/graphics/surface.h"
#include "fuzz/fuzz_support.h"
#include "platform/fs.h"

namespace {

std::string g_folder;
qv::Surface g_target;

void SetUp() {
  g_folder = qvfuzz::ScratchFolder("picture");
  platform::MapDrive('X', g_folder);
  std::snprintf(qv::g_paths.cgFolder, sizeof qv::g_paths.cgFolder, "X:\\");
  qv::g_decode = qv::CreateSurface(qv::kWindowDc, 2048, 2048);
  g_target = qv::CreateSurface(qv::kWindowDc, 800, 600);
  qv::g_pictures[10] = qv::CreateSurface(qv::kWindowDc, 800, 600);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = (SetUp(), true);
  (void)ready;
  for (const char* extension : {".bmp", ".gr"}) {
    std::string path = g_folder + "/P" + extension;
    platform::WriteHostFile(path, data, size);
    qv::LoadPicture("P", g_target);
    ::unlink(path.c_str());
  }
  return 0;
}
