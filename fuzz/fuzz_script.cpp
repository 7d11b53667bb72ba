// Script text is game data: any bytes. Runs them statement by statement
// with the stop request set, so that no wait blocks and every statement
// still parses its arguments, skips its blocks and follows its jumps.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/core/process.h"
#include "engine/graphics/surface.h"
#include "engine/save/records.h"
#include "engine/script/interpreter.h"
#include "engine/script/scenario.h"
#include "platform/clock.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool once = [] {
    platform::UseSimulatedClock();
    platform::RegisterMainThread();
    qv::CreateGameSurfaces();  // the commands draw on the surfaces the game window always has
    return true;
  }();
  (void)once;
  if (size > 65536) return 0;
  std::memset(&qv::g_game, 0, sizeof qv::g_game);
  qv::ResetScenarioForTests();
  std::memcpy(qv::g_scriptArea, data, size);
  // The end statement asks the main window to close; there is none here.
  for (size_t i = 0; i < size; ++i)
    if (qv::g_scriptArea[i] == '%') qv::g_scriptArea[i] = ' ';
  qv::g_scriptLength = static_cast<int32_t>(size);
  std::strcpy(qv::g_game.scenarioName, "F.dat");
  qv::g_stopRequest.store(1);
  for (int step = 0; step < 2000; ++step) {
    if (qv::ExecuteStatement() == qv::kStepHalted) break;
  }
  return 0;
}
