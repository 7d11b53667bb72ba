// The branch-menu and system-window commands of the script language.
#pragma once

namespace qv {

int CmdScrRootSelect2();  // 39: local register for the chosen text choice
int CmdScrRootSelect();   // 43: local register for the chosen picture choice
int CmdScrConfigMenu();   // 84 and 88: one ignored argument; the config window
int CmdScrLoadMenu();     // 87: one ignored argument; the load dialog

}  // namespace qv
