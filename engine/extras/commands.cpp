// The gallery commands read their arguments as the command index gives
// them; the gallery screens arrive with their own work.
#include "engine/extras/commands.h"

#include "engine/script/arguments.h"

namespace qv {

int CmdExSceneMode() { return ConsumeArguments("r"); }
int CmdExMusicMode() { return ConsumeArguments("x"); }
int CmdExCgMode() { return ConsumeArguments("r"); }
int CmdExCgGallery() { return ConsumeArguments("n"); }

}  // namespace qv
