// The install and uninstall commands of the script language.
#pragma once

namespace qv {

int CmdInstFileCopy();         // 90: destination folder, destination file, source folder, source file, ignored
int CmdInstFileDelete();       // 92: folder, file
int CmdInstSelectFolderGet();  // 93: string register
int CmdInstProgressInit();     // 94: picture count, total bytes
int CmdInstFolderMake();       // 95: folder, name
int CmdInstFolderRemove();     // 96: folder, name
int CmdInstRegistWrite();      // 97: install mode, install folder
int CmdInstGetCdDrive();       // 98: string register, volume label, local register
int CmdInstExecute();          // 99: mode
int CmdInstCheck();            // 100: local register

}  // namespace qv
