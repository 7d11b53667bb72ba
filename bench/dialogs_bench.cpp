// The config window and the register viewer as the player meets them: laid
// out from their templates (opening, the viewer with its 1,001-line lists
// filled), drawn whole, and a key answered and drawn again. Each must fit
// well inside a 60 Hz frame (16.7 ms).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/diag/register_viewer.h"
#include "engine/ui/config_window.h"
#include "platform/dialog_controls.h"
#include "platform/dialog_paint.h"

namespace {

platform::ControlPainter& Painter() {
  static platform::ControlPainter* painter = new platform::ControlPainter;  // its fonts outlive exit
  return *painter;
}

platform::DialogModel Open(const platform::DialogResource& t) {
  return platform::DialogModel(t, [](const char* face, int points) { return Painter().UnitsOf(face, points); });
}

void FillViewer(platform::DialogModel& m) {
  for (int i = 0; i < 1001; ++i) {
    m.ListAdd(1027, "LocalReg" + std::to_string(i) + " = " + std::to_string(i * 7));
    m.ListAdd(1028, "GlobalReg" + std::to_string(i) + " = " + std::to_string(i * 3));
  }
  for (int i = 0; i < 200; ++i) m.ListAdd(1026, "label" + std::to_string(i));
}

void BM_ConfigWindowOpenDrawAndKey(benchmark::State& state) {
  platform::DialogPicture picture;
  for (auto _ : state) {
    platform::DialogModel m = Open(qv::ConfigWindowTemplate(false));
    Painter().Paint(m, &picture);
    m.OnKey(platform::DialogKey::kTab);
    m.OnKey(platform::DialogKey::kRight);
    Painter().Paint(m, &picture);
    benchmark::DoNotOptimize(picture.pixels.data());
  }
}
BENCHMARK(BM_ConfigWindowOpenDrawAndKey)->Unit(benchmark::kMillisecond);

void BM_RegisterViewerOpenDrawAndKey(benchmark::State& state) {
  platform::DialogPicture picture;
  for (auto _ : state) {
    platform::DialogModel m = Open(qv::RegisterViewerTemplate());
    FillViewer(m);
    Painter().Paint(m, &picture);
    m.OnKey(platform::DialogKey::kDown);
    m.OnKey(platform::DialogKey::kPageDown);
    Painter().Paint(m, &picture);
    benchmark::DoNotOptimize(picture.pixels.data());
  }
}
BENCHMARK(BM_RegisterViewerOpenDrawAndKey)->Unit(benchmark::kMillisecond);

}  // namespace
