// The text and message-window commands of the script language.
#pragma once

namespace qv {

int CmdGraMsgWindowFlg();  // 17: flag
int CmdCharFontSet();      // 20: five ignored
int CmdMsgPosSet();        // 21: x, y
int CmdLineChar();         // 22: surface, x, y, red, green, blue, text
int CmdLineChar2();        // 23: as 22

}  // namespace qv
