// The menu and system-window commands read their arguments as the command
// index gives them; the menus and windows arrive with their own work.
#include "engine/ui/commands.h"

#include "engine/script/arguments.h"

namespace qv {

int CmdScrRootSelect2() { return ConsumeArguments("r"); }
int CmdScrRootSelect() { return ConsumeArguments("r"); }
int CmdScrConfigMenu() { return ConsumeArguments("x"); }
int CmdScrLoadMenu() { return ConsumeArguments("x"); }

}  // namespace qv
