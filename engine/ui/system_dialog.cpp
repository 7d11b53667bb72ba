#include "engine/ui/system_dialog.h"

#include "engine/core/process.h"
#include "engine/ui/config_window.h"
#include "engine/ui/save_dialogs.h"
#include "platform/trace.h"
#include "platform/window.h"

namespace qv {

namespace {

int RunKind(uint32_t window, int kind) {
  if (kind == kDialogSave) return RunSaveDialog();
  if (kind == kDialogLoad) return RunLoadDialog();
  return RunConfigWindow(window);
}

}  // namespace

// The main window's 50 ms refresh rests while a system window is open.
int OpenSystemDialog(uint32_t window, int kind) {
  if (kind == kDialogConfig) platform::TraceEvent("dialog").Int("kind", kind);
  if (kind < kDialogConfig || kind > kDialogLoad) return 0;
  if (!platform::GetWindowPlacement().open) return kDialogNotMade;  // nothing to own it
  g_refreshSuspended.store(1);
  int result = RunKind(window, kind);
  g_refreshSuspended.store(0);
  return result;
}

}  // namespace qv
