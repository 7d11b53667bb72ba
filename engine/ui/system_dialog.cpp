#include "engine/ui/system_dialog.h"

namespace qv {

// The config window and the save and load dialogs are not built yet: until
// they are, opening one shows nothing and loads nothing.
int OpenSystemDialog(uint32_t, int) { return 0; }

}  // namespace qv
