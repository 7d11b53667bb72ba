#include "platform/font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/clock.h"
#include "platform/codepage.h"

namespace platform {

namespace {

// Font ids are kFontBase + slot, so they never meet the engine's other ids.
constexpr uint32_t kFontBase = 0x30000;
constexpr int kMaxFonts = 256;
constexpr int kMaxEmPixels = 512;
// A height of 0 asks for the size of the system's own font.
constexpr int kDefaultCellHeight = 16;
// A face this much lighter than the weight asked for is emboldened.
constexpr int kEmboldenGap = 200;

struct Glyph {
  std::vector<uint8_t> coverage;  // rows top-down
  int width = 0, rows = 0, left = 0, top = 0, advance = 0;
};

struct Font {
  FT_Face face = nullptr;
  std::string file;  // the face's, kept open for the next font of it once this one goes
  int index = 0;
  FontMetrics metrics{};
  bool embolden = false;
  // Keyed by the Shift-JIS code (lead byte << 8 | trail byte), so each
  // character is converted and rasterised once.
  std::unordered_map<uint32_t, Glyph> glyphs;
};

struct FaceMatch {
  std::string file;
  int index = 0;
  int weight = 400;  // OpenType scale
};

// One lock guards the whole service: fonts are made on the main thread and
// drawn with on the interpreter thread, and FreeType faces are not shareable.
struct Service {
  std::mutex mutex;
  FT_Library library = nullptr;
  FcConfig* config = nullptr;
  bool configTried = false;
  std::string folder;  // empty: the system's fonts
  std::unique_ptr<Font> fonts[kMaxFonts];
  std::map<std::string, std::string> resolved;  // kept: FontResolveFace hands out pointers
  // Matching a face costs more than opening it, and the game makes the same
  // few fonts over and over: each family (by its Shift-JIS name) and weight
  // is matched once per config, and faces of released fonts are kept open.
  std::map<std::pair<std::string, int>, std::optional<FaceMatch>> matches;
  std::vector<std::unique_ptr<Font>> spareFaces;  // oldest first; only face, file and index set
  int dpi = 96;
  std::thread preparer;  // PrepareFonts' config reader

  ~Service() {
    if (preparer.joinable()) preparer.join();
    for (auto& f : fonts)
      if (f) FT_Done_Face(f->face);
    for (auto& f : spareFaces) FT_Done_Face(f->face);
    if (library) FT_Done_FreeType(library);
    if (config) FcConfigDestroy(config);
  }
};

Service& S() {
  static Service s;
  return s;
}

// The project's alias rules map the face names the engine asks for to the
// Japanese faces a Debian system has.
void LoadAliasRules(FcConfig* config) {
#ifdef QV_FONTCONFIG_ALIAS
  FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(QV_FONTCONFIG_ALIAS), FcFalse);
#else
  (void)config;
#endif
}

// A folder's fonts are added file by file: a folder scan would try to write a
// fontconfig cache for it.
bool AddFolderFonts(FcConfig* config, const std::string& folder) {
  std::error_code ec;
  std::filesystem::recursive_directory_iterator it(folder, ec), end;
  if (ec) return false;
  for (; it != end; it.increment(ec)) {
    if (ec) return false;
    if (it->is_regular_file(ec))
      FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(it->path().c_str()));
  }
  return true;
}

FcConfig* BuildConfig(const std::string& folder) {
  FcConfig* config = folder.empty() ? FcInitLoadConfig() : FcConfigCreate();
  if (!config) return nullptr;
  LoadAliasRules(config);
  bool ok = folder.empty() ? FcConfigBuildFonts(config) : AddFolderFonts(config, folder);
  if (!ok) {
    FcConfigDestroy(config);
    return nullptr;
  }
  return config;
}

FcConfig* Config(Service& s) {
  if (!s.config && !s.configTried) {
    s.configTried = true;
    s.config = BuildConfig(s.folder);
  }
  return s.config;
}

// A face can stand in for the engine's fonts only when it covers Japanese:
// every message font is asked for with the Shift-JIS character set.
bool CoversJapanese(FcPattern* font) {
  FcLangSet* langs = nullptr;
  if (FcPatternGetLangSet(font, FC_LANG, 0, &langs) != FcResultMatch) return false;
  FcBool outline = FcFalse;
  FcPatternGetBool(font, FC_OUTLINE, 0, &outline);
  return outline && FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("ja")) == FcLangEqual;
}

// The best Japanese face for a family: the family itself when installed,
// else what the alias rules prefer, else the best face covering Japanese.
bool MatchFaceUncached(Service& s, const std::string& family, int weight, FaceMatch* out) {
  FcConfig* config = Config(s);
  if (!config) return false;
  FcPattern* pattern = FcPatternCreate();
  if (!family.empty()) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcLangSet* ja = FcLangSetCreate();
  FcLangSetAdd(ja, reinterpret_cast<const FcChar8*>("ja"));
  FcPatternAddLangSet(pattern, FC_LANG, ja);
  FcLangSetDestroy(ja);
  FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcFontSet* set = FcFontSort(config, pattern, FcFalse, nullptr, &result);
  FcPatternDestroy(pattern);
  bool found = false;
  for (int i = 0; set && i < set->nfont && !found; ++i) {
    FcPattern* font = set->fonts[i];
    FcChar8* file = nullptr;
    if (!CoversJapanese(font) || FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) continue;
    int index = 0, fcWeight = FC_WEIGHT_REGULAR;
    FcPatternGetInteger(font, FC_INDEX, 0, &index);
    FcPatternGetInteger(font, FC_WEIGHT, 0, &fcWeight);
    out->file = reinterpret_cast<const char*>(file);
    out->index = index;
    out->weight = FcWeightToOpenType(fcWeight);
    found = true;
  }
  if (set) FcFontSetDestroy(set);
  return found;
}

bool MatchFace(Service& s, const char* sjisFace, int weight, FaceMatch* out) {
  auto key = std::make_pair(std::string(sjisFace ? sjisFace : ""), weight);
  auto it = s.matches.find(key);
  if (it == s.matches.end()) {
    FaceMatch match;
    bool found = MatchFaceUncached(s, sjisFace ? SjisToUtf8(sjisFace) : std::string(), weight, &match);
    it = s.matches.emplace(key, found ? std::optional<FaceMatch>(match) : std::nullopt).first;
  }
  if (it->second) *out = *it->second;
  return it->second.has_value();
}

constexpr size_t kSpareFaces = 8;

// A font with the matched face open: a released font's face when one is kept.
std::unique_ptr<Font> OpenFont(Service& s, const FaceMatch& match) {
  for (auto it = s.spareFaces.begin(); it != s.spareFaces.end(); ++it) {
    if ((*it)->file != match.file || (*it)->index != match.index) continue;
    std::unique_ptr<Font> font = std::move(*it);
    s.spareFaces.erase(it);
    return font;
  }
  auto font = std::make_unique<Font>();
  if (FT_New_Face(s.library, match.file.c_str(), match.index, &font->face) != 0) return nullptr;
  font->file = match.file;
  font->index = match.index;
  return font;
}

void KeepFace(Service& s, std::unique_ptr<Font> font) {
  if (s.spareFaces.size() == kSpareFaces) {
    FT_Done_Face(s.spareFaces.front()->face);
    s.spareFaces.erase(s.spareFaces.begin());
  }
  auto spare = std::make_unique<Font>();
  spare->face = font->face;
  spare->file = std::move(font->file);
  spare->index = font->index;
  s.spareFaces.push_back(std::move(spare));
}

int RoundedMulDiv(long a, long b, long c) { return static_cast<int>((a * b + c / 2) / c); }

// Windows measures the cell with the OS/2 table's "win" ascent and descent;
// other faces fall back to FreeType's own scaled metrics.
void CellExtent(FT_Face face, long* ascent, long* descent) {
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (os2 && os2->usWinAscent + os2->usWinDescent > 0) {
    *ascent = os2->usWinAscent;
    *descent = os2->usWinDescent;
  } else {
    *ascent = face->ascender;
    *descent = -face->descender;
  }
}

// Negative heights give the em in pixels, positive ones the whole cell.
bool SizeFace(FT_Face face, int height, FontMetrics* metrics) {
  long ascent, descent;
  CellExtent(face, &ascent, &descent);
  long upem = face->units_per_EM > 0 ? face->units_per_EM : 2048;
  if (ascent + descent <= 0) return false;
  if (height == 0) height = kDefaultCellHeight;
  int em = height < 0 ? -height : RoundedMulDiv(height, upem, ascent + descent);
  if (em <= 0 || em > kMaxEmPixels) return false;
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(em)) != 0) return false;
  metrics->ascent = RoundedMulDiv(ascent, em, upem);
  metrics->descent = RoundedMulDiv(descent, em, upem);
  metrics->height = metrics->ascent + metrics->descent;
  return true;
}

Font* FindFont(Service& s, uint32_t id) {
  if (id < kFontBase || id >= kFontBase + kMaxFonts) return nullptr;
  return s.fonts[id - kFontBase].get();
}

uint32_t SjisKey(const char* text, int* length) {
  auto* u = reinterpret_cast<const unsigned char*>(text);
  *length = IsSjisLead(u[0]) && u[1] != 0 ? 2 : 1;
  return *length == 2 ? (u[0] << 8) | u[1] : u[0];
}

void CopyBitmap(const FT_Bitmap& bitmap, Glyph* g) {
  g->width = static_cast<int>(bitmap.width);
  g->rows = static_cast<int>(bitmap.rows);
  g->coverage.assign(static_cast<size_t>(g->width) * g->rows, 0);
  for (int y = 0; y < g->rows; ++y) {
    const unsigned char* row = bitmap.buffer + static_cast<long>(y) * bitmap.pitch;
    for (int x = 0; x < g->width; ++x) {
      uint8_t c = bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[x >> 3] >> (7 - (x & 7))) & 1) * 255
                                                          : row[x];
      g->coverage[static_cast<size_t>(y) * g->width + x] = c;
    }
  }
}

// Synthetic bold as the system's font engine makes it: the glyph is smeared
// one pixel to the right and its advance grows by one pixel.
void Embolden(Glyph* g) {
  if (g->width > 0 && g->rows > 0) {
    int width = g->width + 1;
    std::vector<uint8_t> bold(static_cast<size_t>(width) * g->rows, 0);
    for (int y = 0; y < g->rows; ++y) {
      const uint8_t* src = &g->coverage[static_cast<size_t>(y) * g->width];
      uint8_t* dst = &bold[static_cast<size_t>(y) * width];
      for (int x = 0; x < width; ++x) {
        uint8_t here = x < g->width ? src[x] : 0;
        uint8_t left = x > 0 ? src[x - 1] : 0;
        dst[x] = std::max(here, left);
      }
    }
    g->coverage.swap(bold);
    g->width = width;
  }
  g->advance += 1;
}

bool Rasterise(Font& f, const char* text, Glyph* g) {
  unsigned cp = SjisCharToCodePoint(reinterpret_cast<const unsigned char*>(text), nullptr);
  if (cp == 0) return false;
  FT_UInt index = FT_Get_Char_Index(f.face, cp);
  if (FT_Load_Glyph(f.face, index, FT_LOAD_DEFAULT) != 0) return false;
  FT_GlyphSlot slot = f.face->glyph;
  if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return false;
  CopyBitmap(slot->bitmap, g);
  g->left = slot->bitmap_left;
  g->top = f.metrics.ascent - slot->bitmap_top;
  g->advance = static_cast<int>((slot->advance.x + 32) >> 6);
  if (f.embolden) Embolden(g);
  return true;
}

// The cached glyph of the character at text; nullptr when it has none.
const Glyph* GlyphFor(Font& f, const char* text) {
  int length;
  uint32_t key = SjisKey(text, &length);
  auto it = f.glyphs.find(key);
  if (it != f.glyphs.end()) return &it->second;
  Glyph g;
  if (!Rasterise(f, text, &g)) return nullptr;
  return &f.glyphs.emplace(key, std::move(g)).first->second;
}

inline uint8_t Expand5(unsigned c) { return static_cast<uint8_t>((c << 3) | (c >> 2)); }

inline unsigned Blend(unsigned dst5, unsigned src8, unsigned alpha) {
  unsigned dst8 = Expand5(dst5);
  return ((src8 * alpha + dst8 * (255 - alpha) + 127) / 255) >> 3;
}

void BlendGlyph(const Glyph& g, uint16_t* pixels, int width, int height, int originX, int originY,
                uint32_t colorRef, int left, int top, int right, int bottom) {
  unsigned r = colorRef & 0xFF, gr = (colorRef >> 8) & 0xFF, b = (colorRef >> 16) & 0xFF;
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, width);
  bottom = std::min(bottom, height);
  for (int gy = 0; gy < g.rows; ++gy) {
    int y = originY + gy;
    if (y < top || y >= bottom) continue;
    uint16_t* row = pixels + static_cast<long>(height - 1 - y) * width;
    const uint8_t* cov = &g.coverage[static_cast<size_t>(gy) * g.width];
    for (int gx = 0; gx < g.width; ++gx) {
      int x = originX + gx;
      unsigned a = cov[gx];
      if (a == 0 || x < left || x >= right) continue;
      unsigned p = row[x];
      row[x] = static_cast<uint16_t>((Blend((p >> 10) & 31, r, a) << 10) | (Blend((p >> 5) & 31, gr, a) << 5) |
                                     Blend(p & 31, b, a));
    }
  }
}

}  // namespace

uint32_t FontCreate(const FontSpec& desc) {
  Service& s = S();
  std::lock_guard<std::mutex> lock(s.mutex);
  int slot = 0;
  while (slot < kMaxFonts && s.fonts[slot]) ++slot;
  if (slot == kMaxFonts) return 0;
  if (!s.library && FT_Init_FreeType(&s.library) != 0) {
    s.library = nullptr;
    return 0;
  }
  int weight = desc.weight > 0 ? desc.weight : 400;
  FaceMatch match;
  if (!MatchFace(s, desc.sjisFace, weight, &match)) return 0;
  std::unique_ptr<Font> font = OpenFont(s, match);
  if (!font) return 0;
  if (!SizeFace(font->face, desc.height, &font->metrics)) {
    KeepFace(s, std::move(font));
    return 0;
  }
  font->embolden = weight - match.weight >= kEmboldenGap;
  s.fonts[slot] = std::move(font);
  return kFontBase + static_cast<uint32_t>(slot);
}

void FontRelease(uint32_t id) {
  Service& s = S();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (!FindFont(s, id)) return;
  KeepFace(s, std::move(s.fonts[id - kFontBase]));
}

bool FontGetMetrics(uint32_t id, FontMetrics* out) {
  Service& s = S();
  std::lock_guard<std::mutex> lock(s.mutex);
  Font* f = FindFont(s, id);
  if (!f) return false;
  *out = f->metrics;
  return true;
}

FontMetrics DefaultFontMetrics() { return FontMetrics{13, 3, 16}; }

int FontDrawChar(uint32_t id, uint16_t* pixels, int width, int height, int x, int y, uint32_t colorRef,
                 const char* text, int clipLeft, int clipTop, int clipRight, int clipBottom) {
  if (!text || !*text || !pixels) return 0;
  Service& s = S();
  std::lock_guard<std::mutex> lock(s.mutex);
  Font* f = FindFont(s, id);
  if (!f) return 0;
  const Glyph* g = GlyphFor(*f, text);
  if (!g) return 0;
  BlendGlyph(*g, pixels, width, height, x + g->left, y + g->top, colorRef, clipLeft, clipTop, clipRight,
             clipBottom);
  return g->advance;
}

bool FontGetGlyph(uint32_t id, const char* text, GlyphCoverage* out) {
  if (!text || !*text) return false;
  Service& s = S();
  std::lock_guard<std::mutex> lock(s.mutex);
  Font* f = FindFont(s, id);
  const Glyph* g = f ? GlyphFor(*f, text) : nullptr;
  if (!g) return false;
  out->coverage = g->coverage;
  out->width = g->width;
  out->rows = g->rows;
  out->left = g->left;
  out->top = g->top;
  out->advance = g->advance;
  return true;
}

const char* FontResolveFace(const char* sjisFace) {
  Service& s = S();
  std::lock_guard<std::mutex> lock(s.mutex);
  std::string key = s.folder + '\n' + (sjisFace ? sjisFace : "");
  auto it = s.resolved.find(key);
  if (it == s.resolved.end()) {
    FaceMatch match;
    it = s.resolved.emplace(key, MatchFace(s, sjisFace, 400, &match) ? match.file : std::string()).first;
  }
  return it->second.c_str();
}

// The reader works beside the engine, off the simulated clock's CPU.
void PrepareFonts() {
  Service& s = S();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.configTried || s.preparer.joinable()) return;
  try {
    s.preparer = std::thread([&s] {
      RunOnAnyCpu();
      std::lock_guard<std::mutex> held(s.mutex);
      Config(s);
    });
  } catch (const std::system_error&) {
    // no thread to spare: the first font made reads the configuration
  }
}

bool FontUseFolder(const char* hostFolder) {
  Service& s = S();
  std::lock_guard<std::mutex> lock(s.mutex);
  std::string folder = hostFolder ? hostFolder : "";
  FcConfig* config = BuildConfig(folder);
  if (!config) return false;
  if (s.config) FcConfigDestroy(s.config);
  s.config = config;
  s.configTried = true;
  s.folder = folder;
  s.matches.clear();
  return true;
}

int DisplayDpi() {
  Service& s = S();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.dpi;
}

void SetDisplayDpi(int dpi) {
  Service& s = S();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (dpi > 0) s.dpi = dpi;
}

}  // namespace platform
