// The sound, music and movie commands read their arguments as the command
// index gives them; their effects arrive with the sound and movie players.
#include "engine/media/commands.h"

#include "engine/script/arguments.h"

namespace qv {

int CmdPlayWave() { return ConsumeArguments("tn"); }
int CmdPlayCD() { return ConsumeArguments("nn"); }
int CmdPlayTimeGetCD() { return ConsumeArguments("r"); }
int CmdPlayMIDI() { return ConsumeArguments("tn"); }
int CmdPlayTimeGetMIDI() { return ConsumeArguments("r"); }
int CmdPlayBGMWAVE() { return ConsumeArguments("tn"); }
int CmdPlayTimeGetBGMWAVE() { return ConsumeArguments("r"); }
int CmdPlayMovie() { return ConsumeArguments("t"); }

}  // namespace qv
