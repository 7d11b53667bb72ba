// The notice over the picture ("Screenshot saved: ..."): a line of text on a
// dark band at the picture's bottom left for a few seconds; and the status
// mark ("AUTO") at its top right for as long as it is asked for. Both are
// drawn into the window only, after the picture, never into the backing image.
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

// A line of text on its band, as one texture (main thread).
struct Band {
  SDL_Texture* texture = nullptr;
  int w = 0, h = 0;
};

std::mutex g_pendingMutex;
std::string g_pending, g_pendingMark;  // asked for and not yet made (any thread)
bool g_hasPending = false, g_hasPendingMark = false;

Band g_notice, g_mark;  // main thread from here on
std::string g_markText;  // made again when a new renderer dropped the texture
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

void Drop(Band& b) {
  if (b.texture) SDL_DestroyTexture(b.texture);
  b.texture = nullptr;
}

void Make(Band& b, const std::string& utf8Text) {
  Drop(b);
  S().redrawAll = true;
  if (utf8Text.empty()) return;
  int w = 0, h = 0;
  std::vector<uint32_t> px = DrawBand(Utf8ToSjis(utf8Text.c_str()), &w, &h);
  b.texture = SDL_CreateTexture(S().renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
  if (!b.texture) return;
  SDL_SetTextureBlendMode(b.texture, SDL_BLENDMODE_BLEND);
  SDL_UpdateTexture(b.texture, nullptr, px.data(), w * 4);
  b.w = w;
  b.h = h;
}

// The text asked for since the last look, if any.
bool TakePending(std::string& pending, bool& has, std::string* text) {
  std::lock_guard<std::mutex> lock(g_pendingMutex);
  if (!has) return false;
  *text = pending;
  has = false;
  return true;
}

void Queue(std::string& pending, bool& has, const std::string& utf8Text) {
  std::lock_guard<std::mutex> lock(g_pendingMutex);
  pending = utf8Text;
  has = true;
  WakeMainThread();  // the main loop may be resting
}

}  // namespace

void QueueNotice(const std::string& utf8Text) { Queue(g_pending, g_hasPending, utf8Text); }
void QueueMark(const std::string& utf8Text) { Queue(g_pendingMark, g_hasPendingMark, utf8Text); }

void UpdateNotice() {
  if (!S().renderer) return;
  std::string text;
  if (TakePending(g_pending, g_hasPending, &text)) {
    Make(g_notice, text);
    g_until = SDL_GetTicks() + kNoticeMs;
  }
  if (g_notice.texture && static_cast<int32_t>(SDL_GetTicks() - g_until) >= 0) {
    Drop(g_notice);
    S().redrawAll = true;  // the picture again, without the notice
  }
}

void UpdateMark() {
  if (!S().renderer) return;
  bool changed = TakePending(g_pendingMark, g_hasPendingMark, &g_markText);
  if (changed || (!g_mark.texture && !g_markText.empty())) Make(g_mark, g_markText);
}

void DrawNotice() {
  if (!g_notice.texture) return;
  const PictureRect& p = S().picture;
  SDL_Rect dest{p.x + kMargin, p.y + p.h - g_notice.h - kMargin, g_notice.w, g_notice.h};
  SDL_RenderCopy(S().renderer, g_notice.texture, nullptr, &dest);
}

void DrawMark() {
  if (!g_mark.texture) return;
  const PictureRect& p = S().picture;
  SDL_Rect dest{p.x + p.w - g_mark.w - kMargin, p.y + kMargin, g_mark.w, g_mark.h};
  SDL_RenderCopy(S().renderer, g_mark.texture, nullptr, &dest);
}

void DropNotice() {
  Drop(g_notice);
  Drop(g_mark);
}

uint32_t MsUntilNoticeEnds() {
  {
    std::lock_guard<std::mutex> lock(g_pendingMutex);
    if (g_hasPending || g_hasPendingMark) return 0;
  }
  if (!g_notice.texture) return 0xFFFFFFFF;
  const int32_t until = static_cast<int32_t>(g_until - SDL_GetTicks());
  return until > 0 ? static_cast<uint32_t>(until) : 0;
}

}  // namespace platform::sdl
