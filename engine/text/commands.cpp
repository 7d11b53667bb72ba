// The text commands read their arguments as the command index gives them;
// their effects arrive with the message display.
#include "engine/text/commands.h"

#include "engine/script/arguments.h"

namespace qv {

int CmdGraMsgWindowFlg() { return ConsumeArguments("n"); }
int CmdCharFontSet() { return ConsumeArguments("xxxxx"); }
int CmdMsgPosSet() { return ConsumeArguments("nn"); }
int CmdLineChar() { return ConsumeArguments("nnnnnnt"); }
int CmdLineChar2() { return ConsumeArguments("nnnnnnt"); }

}  // namespace qv
