// A scenario file is game data: a label table and scrambled script text, any
// bytes. Loads it as a loose scenario with the demo's script key (the demo's
// compiled scenarios seed the corpus), then runs the interpreter's first
// statements from its start and from its first labels, with the stop request
// set so that no wait blocks.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/core/process.h"
#include "engine/graphics/surface.h"
#include "engine/save/records.h"
#include "engine/script/interpreter.h"
#include "engine/script/scenario.h"
#include "fuzz/fuzz_support.h"
#include "platform/clock.h"
#include "platform/fs.h"

namespace {

constexpr int kStepsFromStart = 1000;
constexpr int kLabelsRun = 3, kStepsFromLabel = 200;

std::string g_file;

void SetUp() {
  qvfuzz::UseDemoProfile();
  std::string folder = qvfuzz::ScratchFolder("scenario");
  platform::SetWorkingFolder(folder);  // "Script\F.dat" is read from the working folder
  std::filesystem::create_directories(folder + "/Script");
  g_file = folder + "/Script/F.dat";
  platform::UseSimulatedClock();
  platform::RegisterMainThread();
  qv::CreateGameSurfaces();  // the commands draw on the surfaces the game window always has
}

void Run(int steps) {
  for (int step = 0; step < steps; ++step)
    if (qv::ExecuteStatement() == qv::kStepHalted) return;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = (SetUp(), true);
  (void)ready;
  platform::WriteHostFile(g_file, data, size);
  std::memset(&qv::g_game, 0, sizeof qv::g_game);
  qv::ResetScenarioForTests();
  if (!qv::LoadScenario("F.dat")) return 0;
  // The end statement asks the main window to close; there is none here.
  for (int32_t i = 0; i < qv::g_scriptLength; ++i)
    if (qv::g_scriptArea[i] == '%') qv::g_scriptArea[i] = ' ';
  qv::g_stopRequest.store(1);
  Run(kStepsFromStart);
  for (int i = 0; i < kLabelsRun && qv::g_labels[i].name[0]; ++i) {
    char name[qv::kLabelNameSize];
    std::memcpy(name, qv::g_labels[i].name, sizeof name);
    name[sizeof name - 1] = 0;
    int32_t position = 0;
    if (!qv::FindLabel(name, &position)) continue;
    qv::g_game.scriptPosition = position;
    Run(kStepsFromLabel);
  }
  return 0;
}
