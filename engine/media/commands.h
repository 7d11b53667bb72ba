// The sound, music and movie commands of the script language.
#pragma once

namespace qv {

int CmdPlayWave();           // 30: name, mode
int CmdPlayCD();             // 31: track, mode
int CmdPlayTimeGetCD();      // 32: local register
int CmdPlayMIDI();           // 33: name, mode
int CmdPlayTimeGetMIDI();    // 34: local register
int CmdPlayBGMWAVE();        // 35: name, mode
int CmdPlayTimeGetBGMWAVE(); // 36: local register
int CmdPlayMovie();          // 61: file

}  // namespace qv
