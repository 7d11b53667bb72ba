// What one message costs besides its glyphs, and what one pass of the
// message wait costs: laying out a long wrapped line with register values,
// a pass over the menu buttons, and the whole-screen present the wait makes
// when something changed (or once per display refresh).
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "engine/core/errorbox.h"
#include "engine/core/process.h"
#include "engine/core/product.h"
#include "engine/graphics/surface.h"
#include "engine/save/records.h"
#include "engine/text/layout.h"
#include "engine/ui/menu_buttons.h"

namespace {

void BM_LayoutWrappedMessage(benchmark::State& state) {
  const char* text = qv::J(
      "係員「とても長い行は自動で折り返されます。二十四文字を超えると次の行へ移りますが、"
      "句読点と閉じかっこは行末に残ります。値は@G1と@I2です。」");
  qv::g_persist.G[1] = 1234567;
  qv::g_game.I[2] = 42;
  auto layout = std::make_unique<qv::TextLayout>();
  for (auto _ : state) benchmark::DoNotOptimize(qv::LayoutText(qv::kRoutineCharPutAnimeAutoRet, text,
                                                               qv::PenSpec{118, 440, 18, 24, 24}, layout.get()));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LayoutWrappedMessage);

void BM_ButtonPass(benchmark::State& state) {
  qv::g_pictures[0] = qv::CreateSurface(qv::kWindowDc, 800, 600);
  for (qv::Surface& s : qv::g_windowParts) s = qv::CreateSurface(qv::g_pictures[0].dc, 800, 600);
  for (int e = 0; e < qv::kButtons; ++e) qv::g_buttons[e] = {1, 610, 413 + 24 * e, 70, 20, 688, 415 + 24 * e, 60, 16};
  qv::WorkPictures pictures;
  qv::MakeWorkPictures(&pictures);
  qv::ButtonHover hover;
  for (auto _ : state) benchmark::DoNotOptimize(qv::ButtonPass(qv::kMainWindow, &hover, pictures, 0));
  qv::ReleaseWorkPictures(pictures);
  for (const qv::Surface& s : qv::g_windowParts) qv::ReleaseSurface(s);
  qv::ReleaseSurface(qv::g_pictures[0]);
}
BENCHMARK(BM_ButtonPass);

void BM_PresentWholeScreen(benchmark::State& state) {
  qv::Surface display = qv::CreateSurface(qv::kWindowDc, 800, 600);
  for (auto _ : state) qv::Present(0, 0, 800, 600, display, 0, 0);
  qv::ReleaseSurface(display);
}
BENCHMARK(BM_PresentWholeScreen);

}  // namespace
