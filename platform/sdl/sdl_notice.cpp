// The notice over the picture ("Screenshot saved: ..."): a line of text on a
// dark band at the picture's bottom left for a few seconds. It is drawn into
// the window only, after the picture, never into the backing image.
#include <mutex>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/font.h"
#include "platform/sdl/sdl_state.h"

namespace platform::sdl {

namespace {

constexpr uint32_t kNoticeMs = 3000;
constexpr int kTextPixels = 14, kPad = 6, kMargin = 8;

std::mutex g_pendingMutex;
std::string g_pending;  // a notice asked for and not yet made (any thread)
bool g_hasPending = false;

SDL_Texture* g_texture = nullptr;  // main thread from here on
int g_w = 0, g_h = 0;
uint32_t g_until = 0;
uint32_t g_font = 0;

// The glyphs of a Shift-JIS text, white on a translucent dark band, ARGB.
std::vector<uint32_t> DrawBand(const std::string& sjis, int* w, int* h) {
  if (!g_font) g_font = FontCreate(FontSpec{Sjis("MS UI Gothic"), -kTextPixels, 400, false});
  std::vector<GlyphCoverage> glyphs;
  int advance = 0;
  for (size_t i = 0; i < sjis.size();) {
    int len = IsSjisLead(static_cast<unsigned char>(sjis[i])) && i + 1 < sjis.size() ? 2 : 1;
    GlyphCoverage g;
    if (g_font && FontGetGlyph(g_font, sjis.c_str() + i, &g)) {
      glyphs.push_back(g);
      advance += g.advance;
    }
    i += len;
  }
  *w = advance + 2 * kPad;
  *h = kTextPixels + 2 * kPad + 4;
  std::vector<uint32_t> px(static_cast<size_t>(*w) * *h, 0xC0000000u);
  int pen = kPad;
  for (const GlyphCoverage& g : glyphs) {
    for (int y = 0; y < g.rows; ++y)
      for (int x = 0; x < g.width; ++x) {
        int tx = pen + g.left + x, ty = kPad + g.top + y;
        if (tx < 0 || ty < 0 || tx >= *w || ty >= *h) continue;
        uint32_t c = g.coverage[static_cast<size_t>(y) * g.width + x];
        uint32_t v = 0x30 + (c * (0xFF - 0x30)) / 255;  // the band's grey up to white
        px[static_cast<size_t>(ty) * *w + tx] = 0xE0000000u | (v << 16) | (v << 8) | v;
      }
    pen += g.advance;
  }
  return px;
}

void Drop() {
  if (g_texture) SDL_DestroyTexture(g_texture);
  g_texture = nullptr;
}

void MakePending() {
  std::string text;
  {
    std::lock_guard<std::mutex> lock(g_pendingMutex);
    if (!g_hasPending) return;
    text = g_pending;
    g_hasPending = false;
  }
  Drop();
  int w = 0, h = 0;
  std::vector<uint32_t> px = DrawBand(Utf8ToSjis(text.c_str()), &w, &h);
  g_texture = SDL_CreateTexture(S().renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
  if (!g_texture) return;
  SDL_SetTextureBlendMode(g_texture, SDL_BLENDMODE_BLEND);
  SDL_UpdateTexture(g_texture, nullptr, px.data(), w * 4);
  g_w = w;
  g_h = h;
  g_until = SDL_GetTicks() + kNoticeMs;
  S().redrawAll = true;
}

}  // namespace

void QueueNotice(const std::string& utf8Text) {
  std::lock_guard<std::mutex> lock(g_pendingMutex);
  g_pending = utf8Text;
  g_hasPending = true;
}

void UpdateNotice() {
  if (!S().renderer) return;
  MakePending();
  if (g_texture && static_cast<int32_t>(SDL_GetTicks() - g_until) >= 0) {
    Drop();
    S().redrawAll = true;  // the picture again, without the notice
  }
}

void DrawNotice() {
  if (!g_texture) return;
  const PictureRect& p = S().picture;
  SDL_Rect dest{p.x + kMargin, p.y + p.h - g_h - kMargin, g_w, g_h};
  SDL_RenderCopy(S().renderer, g_texture, nullptr, &dest);
}

void DropNotice() { Drop(); }

}  // namespace platform::sdl
