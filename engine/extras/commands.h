// The gallery commands of the script language.
#pragma once

namespace qv {

int CmdExSceneMode();   // 79: register
int CmdExMusicMode();   // 85: ignored
int CmdExCgMode();      // 86: register
int CmdExCgGallery();   // 89: category

}  // namespace qv
