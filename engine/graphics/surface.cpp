#include "engine/graphics/surface.h"

#include <cstdio>
#include <cstring>

#include "engine/core/errorbox.h"
#include "engine/core/process.h"
#include "platform/clock.h"
#include "platform/window.h"

namespace qv {

Surface g_pictures[18];
Surface g_windowParts[kWindowParts];
Surface g_decode;
PackRecord g_cgPack;
std::atomic<int32_t> g_presentBusy{0};
std::atomic<int32_t> g_blinkBusy{0};

namespace {

uint32_t g_window = 0;

BitmapInfoHeader SurfaceHeader(int width, int height) {
  BitmapInfoHeader h{};
  h.size = 40;
  h.width = width;
  h.height = height;
  h.planes = 1;
  h.bitCount = 16;
  h.compression = 0;
  h.sizeImage = 960000;
  return h;
}

// A surface all 0, or holding a copy of width x height pixels from copyOf.
void MakeSurface(Surface* s, uint32_t compatibleDc, int width, int height, const uint16_t* copyOf = nullptr) {
  s->dc = CreateCompatibleDc(compatibleDc);
  s->header = SurfaceHeader(width, height);
  s->bitmap = copyOf ? CreateDibSectionCopy(s->header, copyOf, &s->pixels) : CreateDibSection(s->header, &s->pixels);
  s->previousBitmap = SelectBitmap(s->dc, s->bitmap);
}

void FreeSurface(const Surface& s) {
  uint32_t bitmap = SelectBitmap(s.dc, s.previousBitmap);
  DeleteBitmap(bitmap);
  DeleteDc(s.dc);
}

}  // namespace

void CreateGameSurfaces() {
  MakeSurface(&g_pictures[0], kWindowDc, 800, 600);
  for (int i = 1; i < 18; ++i) MakeSurface(&g_pictures[i], g_pictures[0].dc, 800, 600);
  for (Surface& s : g_windowParts) MakeSurface(&s, g_pictures[0].dc, 800, 600);
  MakeSurface(&g_decode, g_pictures[0].dc, 2048, 2048);
}

uint32_t CreateGameWindow(const char* folder, const char* packBaseName) {
  if (platform::ScreenBitsPerPixel() < 16) {
    ErrorBox(J("画面カラーを65535色(16Bit High Color)以上に設定してください"));
    return 0;
  }
  g_window = kMainWindow;
  CreateGameSurfaces();

  PackOpenBase(&g_cgPack, folder, packBaseName);
  if (g_cgPack.data == platform::kInvalidFile) {
    ErrorBox(J("ＣＧパックファイルが読み込めませんでした"));
    return 0;
  }
  platform::ShowCursor(true);
  return g_window;
}

Surface CreateSurface(uint32_t compatibleDc, int width, int height) {
  Surface s{};
  MakeSurface(&s, compatibleDc, width, height);
  return s;
}

Surface CopySurface(uint32_t compatibleDc, const Surface& from) {
  Surface s{};
  MakeSurface(&s, compatibleDc, from.header.width, from.header.height, from.pixels);
  return s;
}

void ReleaseSurface(const Surface& s) { FreeSurface(s); }

void Present(int x, int y, int width, int height, const Surface& s, int sx, int sy) {
  g_presentBusy.store(1);
  while (g_blinkBusy.load() != 0) platform::Sleep(1);
  BitBlt(kWindowDc, x, y, width, height, s.dc, sx, sy);
  g_presentBusy.store(0);
}

void PresentAgain(int x, int y, int width, int height, const Surface& s, int sx, int sy) {
  g_presentBusy.store(1);
  while (g_blinkBusy.load() != 0) platform::Sleep(1);
  uint16_t* pixels;
  int w, h;
  if (!DcPixels(s.dc, &pixels, &w, &h) || !platform::PresentUnchangedToWindow(pixels, w, h, x, y, width, height, sx, sy))
    BitBlt(kWindowDc, x, y, width, height, s.dc, sx, sy);
  g_presentBusy.store(0);
}

int ReleaseGameSurfaces(uint32_t) {
  for (Surface& s : g_pictures) FreeSurface(s);
  for (Surface& s : g_windowParts) FreeSurface(s);
  FreeSurface(g_decode);
  std::memset(g_pictures, 0, sizeof g_pictures);
  std::memset(g_windowParts, 0, sizeof g_windowParts);
  std::memset(&g_decode, 0, sizeof g_decode);
  g_window = 0;
  return 1;
}

uint32_t GetGameWindow() { return g_window; }

}  // namespace qv
