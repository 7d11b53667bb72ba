#include "engine/text/font.h"

#include <algorithm>
#include <cstring>

#include "engine/graphics/gdi.h"
#include "platform/codepage.h"
#include "platform/font.h"

namespace qv {

namespace {

constexpr int kScratchWidth = 800;
constexpr int kScratchHeight = 600;
constexpr int kMessageFontWeight = 600;
constexpr int kShadowOffset = 2;
constexpr int kWorkMargin = 20;
constexpr uint32_t kShadowColor = 0x000000;

// The running font lives here, not in the record: records travel through save
// slots, and a failed change must not lose track of what the text DC holds.
uint32_t g_messageFont = 0;
uint32_t g_textDc = 0;
uint32_t g_previousFont = 0;  // what the text DC held before the message font
// What the running font was made of: asked for again, it is kept rather than made anew.
struct FontAsked {
  char face[100];
  int pointSize, weight;
};
FontAsked g_runningAsked{};
Surface g_scratch{};          // keeps the text DC's work area while a cell is drawn

// Rounded like the system's MulDiv.
int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  long long p = static_cast<long long>(a) * b;
  long long half = (c < 0 ? -c : c) / 2;
  long long q = ((p < 0) != (c < 0)) ? (p - half) / c : (p + half) / c;
  return static_cast<int>(q);
}

// Copies a face name into the record's 100 bytes, never splitting a pair.
void CopyFace(char (&out)[100], const char* face) {
  std::memset(out, 0, sizeof out);
  if (!face) return;
  int n = 0;
  while (face[n] != 0) {
    int len = platform::IsSjisLead(static_cast<unsigned char>(face[n])) && face[n + 1] != 0 ? 2 : 1;
    if (n + len > static_cast<int>(sizeof out) - 1) break;
    n += len;
  }
  std::memcpy(out, face, static_cast<size_t>(n));
}

// The character height is computed for 96 pixels per inch whatever the display.
uint32_t CreateLogicalFont(int pointSize, int weight, const char* face) {
  platform::FontSpec desc{face, -MulDiv(pointSize, 96, 72), weight, true};
  return platform::FontCreate(desc);
}

int DescentOf(uint32_t font) {
  platform::FontMetrics m = platform::DefaultFontMetrics();
  if (font != kStockFont) platform::FontGetMetrics(font, &m);
  return m.descent;
}

void ReleaseScratch() {
  if (g_scratch.dc == 0) return;
  ReleaseSurface(g_scratch);
  g_scratch = Surface{};
}

void RemakeScratch(uint32_t textDc) {
  ReleaseScratch();
  g_scratch = CreateSurface(textDc, kScratchWidth, kScratchHeight);
}

void ReleaseRunningFont() {
  if (g_messageFont == 0) return;
  SelectFont(g_textDc, g_previousFont);
  platform::FontRelease(g_messageFont);
  g_messageFont = 0;
}

bool RunningFontIs(const FontAsked& asked) {
  return g_messageFont != 0 && asked.pointSize == g_runningAsked.pointSize && asked.weight == g_runningAsked.weight &&
         std::memcmp(asked.face, g_runningAsked.face, sizeof asked.face) == 0;
}

// The running font when it was made of the same, taken out of the text DC as
// if released; else a new font (0 when none could be made).
uint32_t TakeOrCreateFont(const FontAsked& asked) {
  if (!RunningFontIs(asked)) return CreateLogicalFont(asked.pointSize, asked.weight, asked.face);
  const uint32_t font = g_messageFont;
  SelectFont(g_textDc, g_previousFont);
  g_messageFont = 0;
  return font;
}

}  // namespace

FontRecord CreateMessageFont(int pointSize, int weight, int charPitch, int linePitch, const char* face,
                             int reserved, uint32_t textDc) {
  FontRecord rec{};
  ReleaseRunningFont();
  RemakeScratch(textDc);
  rec.scale = platform::DisplayDpi() * (1.0 / 96);
  FontAsked asked{{}, pointSize, weight};
  CopyFace(asked.face, face);
  uint32_t font = CreateLogicalFont(pointSize, weight, asked.face);
  if (font == 0) return rec;
  rec.descent = DescentOf(DcFont(textDc));
  uint32_t previous = SelectFont(textDc, font);
  if (previous == 0) {
    platform::FontRelease(font);
    return rec;
  }
  g_messageFont = font;
  g_runningAsked = asked;
  g_textDc = textDc;
  g_previousFont = previous;
  rec.textDc = textDc;
  rec.previousObject = previous;
  rec = ChangeMessageFont(pointSize, weight, charPitch, linePitch, face, reserved, rec);
  rec.renderingMode = 0;
  return rec;
}

FontRecord ChangeMessageFont(int pointSize, int weight, int charPitch, int linePitch, const char* face,
                             int reserved, FontRecord current) {
  FontRecord rec = current;
  FontAsked asked{{}, pointSize, kMessageFontWeight};
  CopyFace(asked.face, face);
  // The handles always come from the running font, never from a stored record.
  uint32_t dc = g_messageFont != 0 ? g_textDc : current.textDc;
  uint32_t font = TakeOrCreateFont(asked);
  if (font == 0) {
    rec.previousObject = 0;
    return rec;
  }
  ReleaseRunningFont();
  RemakeScratch(dc);
  uint32_t previous = SelectFont(dc, font);
  if (previous == 0) {
    platform::FontRelease(font);
    rec.previousObject = 0;
    return rec;
  }
  g_messageFont = font;
  g_runningAsked = asked;
  g_textDc = dc;
  g_previousFont = previous;
  rec.textDc = dc;
  rec.previousObject = previous;
  rec.nominalWeight = weight;
  rec.pointSize = pointSize;
  rec.charPitch = charPitch;
  rec.linePitch = linePitch;
  rec.reserved1 = reserved;
  rec.cellHeight = static_cast<int32_t>(pointSize * 1.2);
  std::memcpy(rec.faceName, asked.face, sizeof rec.faceName);
  return rec;
}

void ReleaseMessageFont(FontRecord) {
  ReleaseRunningFont();
  ReleaseScratch();
}

int DrawGlyph(Surface dest, const FontRecord& font, int x, int y, uint32_t colorRef, const char* text) {
  if (!text || text[0] == 0) return 0;
  // A record or cursor from a saved game may hold any number; this far out nothing shows anyway.
  constexpr int kFar = 1 << 20;
  x = std::clamp(x, -kFar, kFar);
  y = std::clamp(y, -kFar, kFar);
  int w = std::clamp(font.charPitch, -kFar, kFar) + kWorkMargin;
  int h = std::clamp(font.linePitch, -kFar, kFar) + kWorkMargin;
  uint32_t dc = font.textDc;
  bool ownSurface = dest.dc == dc;
  if (!ownSurface) BitBlt(g_scratch.dc, x, y, w, h, dc, x, y);
  BitBlt(dc, x, y, w, h, dest.dc, x, y);
  TextOutClipped(dc, x + kShadowOffset, y + kShadowOffset, kShadowColor, text, x, y, x + w, y + h);
  TextOutClipped(dc, x, y, colorRef, text, x, y, x + w, y + h);
  BitBlt(dest.dc, x, y, w, h, dc, x, y);
  if (!ownSurface) BitBlt(dc, x, y, w, h, g_scratch.dc, x, y);
  return 1;
}

}  // namespace qv
