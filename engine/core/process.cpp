#include "engine/core/process.h"

#include "engine/core/product.h"
#include "platform/clock.h"

namespace qv {

ShellPaths g_paths;
std::atomic<int32_t> g_stopRequest{0};
std::atomic<int32_t> g_interpreterEnded{0};
int32_t g_mainLoopRunning = 0;
std::atomic<int32_t> g_refreshSuspended{0};
uint8_t g_keyState[256];
Profile g_profile;
SpeakerEntry g_speakers[kSpeakers];
BlinkEntry g_blinks[kBlinkEntries];
ButtonEntry g_buttons[kButtons];
ShellOptions g_options;
const char* g_endReason = nullptr;

namespace {
std::atomic<uint32_t> g_interpreterWindow{0};
}

int SleepUnlessStopped(uint32_t ms) {
  do {
    uint32_t piece = ms < kStopCheckMs ? ms : kStopCheckMs;
    platform::Sleep(piece);
    ms -= piece;
    if (g_stopRequest.load()) return 0;
  } while (ms > 0);
  return 1;
}
uint32_t InterpreterWindow() { return g_interpreterWindow.load(std::memory_order_relaxed); }
void SetInterpreterWindow(uint32_t window) { g_interpreterWindow.store(window, std::memory_order_relaxed); }

}  // namespace qv
