// The message reveal draws one shadowed cell per character: the cost of a
// cell once its glyph is cached, of the glyph blend alone, and of making a
// font (command 20 and slot restore).
#include <benchmark/benchmark.h>

#include "engine/core/errorbox.h"
#include "engine/graphics/gdi.h"
#include "engine/graphics/surface.h"
#include "engine/text/font.h"
#include "platform/font.h"

namespace {

const char* const kLine[] = {"吾", "輩", "は", "猫", "で", "あ", "る", "。", "名", "前", "は", "ま",
                             "だ", "無", "い", "。", "ど", "こ", "で", "生", "れ", "た", "か", "と"};

void BM_DrawGlyphCell(benchmark::State& state) {
  qv::Surface display = qv::CreateSurface(qv::kWindowDc, 800, 600);
  qv::FontRecord font = qv::CreateMessageFont(14, 800, 27, 28, qv::J("ＭＳ ゴシック"), 100, display.dc);
  int i = 0;
  for (auto _ : state) {
    int column = i % 24;
    qv::DrawGlyph(display, font, 40 + column * font.charPitch, 450, 0xFFFFFF, qv::J(kLine[column]));
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
  qv::ReleaseMessageFont(font);
  qv::ReleaseSurface(display);
}
BENCHMARK(BM_DrawGlyphCell);

void BM_FontDrawChar(benchmark::State& state) {
  uint32_t font = platform::FontCreate({qv::J("ＭＳ ゴシック"), -19, 600, true});
  qv::Surface s = qv::CreateSurface(qv::kWindowDc, 800, 600);
  int i = 0;
  for (auto _ : state) {
    int column = i % 24;
    platform::FontDrawChar(font, s.pixels, 800, 600, 40 + column * 27, 450, 0xFFFFFF, qv::J(kLine[column]), 0, 0,
                           800, 600);
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
  qv::ReleaseSurface(s);
  platform::FontRelease(font);
}
BENCHMARK(BM_FontDrawChar);

void BM_FontCreateAndFirstGlyph(benchmark::State& state) {
  platform::GlyphCoverage g;
  for (auto _ : state) {
    uint32_t font = platform::FontCreate({qv::J("ＭＳ ゴシック"), -19, 600, true});
    platform::FontGetGlyph(font, qv::J("あ"), &g);
    platform::FontRelease(font);
  }
}
BENCHMARK(BM_FontCreateAndFirstGlyph)->Unit(benchmark::kMicrosecond);

}  // namespace
