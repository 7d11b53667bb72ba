// The install commands read their arguments as the command index gives
// them; copying, the registry and shortcuts arrive with the installer.
#include "engine/install/commands.h"

#include "engine/script/arguments.h"

namespace qv {

int CmdInstFileCopy() { return ConsumeArguments("ttttx"); }
int CmdInstFileDelete() { return ConsumeArguments("tt"); }
int CmdInstSelectFolderGet() { return ConsumeArguments("r"); }
int CmdInstProgressInit() { return ConsumeArguments("nn"); }
int CmdInstFolderMake() { return ConsumeArguments("tt"); }
int CmdInstFolderRemove() { return ConsumeArguments("tt"); }
int CmdInstRegistWrite() { return ConsumeArguments("nt"); }
int CmdInstGetCdDrive() { return ConsumeArguments("rtr"); }
int CmdInstExecute() { return ConsumeArguments("n"); }
int CmdInstCheck() { return ConsumeArguments("r"); }

}  // namespace qv
