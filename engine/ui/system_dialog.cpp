#include "engine/ui/system_dialog.h"

#include "engine/ui/save_dialogs.h"
#include "platform/trace.h"

namespace qv {

// The config window is not built yet: until it is, opening it only records
// the request and shows nothing.
int OpenSystemDialog(uint32_t, int kind) {
  if (kind == kDialogSave) return RunSaveDialog();
  if (kind == kDialogLoad) return RunLoadDialog();
  platform::TraceEvent("dialog").Int("kind", kind);
  return 0;
}

}  // namespace qv
