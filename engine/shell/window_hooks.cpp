#include "engine/shell/window_hooks.h"

#include <cstdio>

#include "engine/core/process.h"
#include "engine/diag/register_viewer.h"
#include "engine/graphics/blink.h"
#include "engine/shell/main_window.h"
#include "engine/shell/startup.h"
#include "engine/ui/config_window.h"
#include "platform/trace.h"

namespace qv {

bool BlinkTimerTickActs() {
  return g_displayState != kDisplayDestroying && g_refreshSuspended.load() == 0 && BlinkerWouldStep();
}

void BlinkTimerTick() { BlinkerStep(); }

namespace {

int DisplayLocked() { return g_displayState == kDisplayDesktop800 ? 1 : 0; }

// The game folder given on the command line stands in for qv.ifo.
int InstallFactsForInfoPage(InstallFacts* out) {
  InstallInfo info{};
  if (g_options.useGameFolder) {
    std::snprintf(info.installRoot, sizeof info.installRoot, "%s", g_paths.installRoot);
    info.maximumInstall = g_paths.maximumInstall;
  } else {
    int read = ReadInstallInfoFile(&info);
    if (read != 1) return read;
  }
  std::snprintf(out->installRoot, sizeof out->installRoot, "%s", info.installRoot);
  out->maximumInstall = info.maximumInstall;
  return 1;
}

}  // namespace

void BindSystemWindows() { SetConfigWindowHost(ConfigWindowHost{DisplayLocked, InstallFactsForInfoPage, GetOsVersionText}); }

void OpenRegisterViewer() { RunRegisterViewer(); }

}  // namespace qv
