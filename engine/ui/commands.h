// The branch-menu and system-window commands of the script language.
#pragma once

namespace qv {

int CmdScrRootSelect2();  // 39: register
int CmdScrRootSelect();   // 43: register
int CmdScrConfigMenu();   // 84 and 88: ignored
int CmdScrLoadMenu();     // 87: ignored

}  // namespace qv
