#include "engine/ui/system_dialog.h"

#include "platform/trace.h"

namespace qv {

// The config window and the save and load dialogs are not built yet: until
// they are, opening one only records the request, shows nothing and loads nothing.
int OpenSystemDialog(uint32_t, int kind) {
  platform::TraceEvent("dialog").Int("kind", kind);
  return 0;
}

}  // namespace qv
