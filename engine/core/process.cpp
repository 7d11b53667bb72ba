#include "engine/core/process.h"

#include <cstdio>
#include <string>

#include "engine/core/product.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/sysinfo.h"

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

void SleepUntilWokenOrStopping(uint32_t stepMs, uint64_t seen, uint32_t untilMs) {
  platform::SleepUntilWoken(stepMs, seen, g_stopRequest.load() ? 0 : untilMs);
}
void InstallInfoPath(char* out, size_t size) {
  std::string windows = platform::WindowsFolder();
  if (g_paths.perUserFolder) {
    std::string user = platform::Utf8ToSjis(platform::UserName().c_str());
    std::snprintf(out, size, "%.3sDocuments and Settings\\%s\\Application Data\\Vessa\\qv.ifo", windows.c_str(),
                  user.c_str());
  } else {
    std::snprintf(out, size, "%s\\qv.ifo", windows.c_str());
  }
}

uint32_t InterpreterWindow() { return g_interpreterWindow.load(std::memory_order_relaxed); }
void SetInterpreterWindow(uint32_t window) { g_interpreterWindow.store(window, std::memory_order_relaxed); }

}  // namespace qv
