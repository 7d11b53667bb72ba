// Command 93: the folder browser that chooses the install folder.
#include "engine/install/commands.h"
#include "engine/script/arguments.h"

namespace qv {

int CmdInstSelectFolderGet() { return ConsumeArguments("r"); }

}  // namespace qv
