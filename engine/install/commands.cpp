// The install commands read their arguments as the command index gives
// them; copying, the registry and shortcuts arrive with the installer.
// Commands 93 and 98 live in folder_browser.cpp and cd_drive.cpp.
#include "engine/install/commands.h"

#include "engine/script/arguments.h"

namespace qv {

int CmdInstFileCopy() { return ConsumeArguments("ttttx"); }
int CmdInstFileDelete() { return ConsumeArguments("tt"); }
int CmdInstProgressInit() { return ConsumeArguments("nn"); }
int CmdInstFolderMake() { return ConsumeArguments("tt"); }
int CmdInstFolderRemove() { return ConsumeArguments("tt"); }
int CmdInstRegistWrite() { return ConsumeArguments("nt"); }
int CmdInstExecute() { return ConsumeArguments("n"); }
int CmdInstCheck() { return ConsumeArguments("r"); }

}  // namespace qv
