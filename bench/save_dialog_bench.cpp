// The save and load dialogs as the player meets them: laid out from the
// template (opening), drawn whole, and one key (Down: the next slot)
// answered and drawn again. Each must fit well inside a 60 Hz frame.
#include <benchmark/benchmark.h>

#include "engine/ui/save_dialogs.h"
#include "platform/dialog_controls.h"
#include "platform/dialog_paint.h"

namespace {

platform::ControlPainter& Painter() {
  // kept for the whole process: the font service it draws with is torn down at exit before statics would be
  static platform::ControlPainter* painter = new platform::ControlPainter;
  return *painter;
}

platform::DialogModel Open(const platform::DialogResource& t) {
  return platform::DialogModel(t, [](const char* face, int points) { return Painter().UnitsOf(face, points); });
}

void OpenAndDraw(benchmark::State& state, const platform::DialogResource& t) {
  platform::DialogPicture picture;
  for (auto _ : state) {
    platform::DialogModel model = Open(t);
    Painter().Paint(model, &picture);
    benchmark::DoNotOptimize(picture.pixels.data());
  }
}

void BM_SaveDialogOpenAndDraw(benchmark::State& state) { OpenAndDraw(state, qv::SaveDialogTemplate()); }
BENCHMARK(BM_SaveDialogOpenAndDraw)->Unit(benchmark::kMillisecond);

void BM_LoadDialogOpenAndDraw(benchmark::State& state) { OpenAndDraw(state, qv::LoadDialogTemplate()); }
BENCHMARK(BM_LoadDialogOpenAndDraw)->Unit(benchmark::kMillisecond);

void BM_SaveDialogKeyAndDraw(benchmark::State& state) {
  platform::DialogModel model = Open(qv::SaveDialogTemplate());
  platform::DialogPicture picture;
  Painter().Paint(model, &picture);
  int step = 0;
  for (auto _ : state) {
    model.OnKey(step++ % 12 == 11 ? platform::DialogKey::kHome : platform::DialogKey::kDown);
    Painter().Paint(model, &picture);
    benchmark::DoNotOptimize(picture.pixels.data());
  }
}
BENCHMARK(BM_SaveDialogKeyAndDraw)->Unit(benchmark::kMillisecond);

}  // namespace
