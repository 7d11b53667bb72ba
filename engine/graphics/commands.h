// The picture, scene and effect commands of the script language. Each is a
// CommandHandler (engine/script/command.h): it runs with the script position
// just after its "(" and reads its own arguments.
#pragma once

namespace qv {

int CmdGraLoad();         // 0: name, surface
int CmdGraCopy();         // 1: destination, source
int CmdGraCopyRect();     // 2: destination, x, y, width, height, source, source x, source y
int CmdGraShow();         // 3: ignored
int CmdGraTransition();   // 4: type, name, speed
int CmdGraCharaParam();   // 5: slot, a, b
int CmdGraBlend();        // 6: destination, x, y, first, fx, fy, width, height, second, sx, sy, weight
int CmdGraCompose();      // 10: target surface
int CmdGraCharaOff();     // 11: slot
int CmdGraCharaSet();     // 12: slot, picture, mask, x, y, width, height (x..height: automatic form)
int CmdGraBgSet();        // 13: surface
int CmdGraRecall();       // 14: ignored
int CmdGraPartOff();      // 15: part
int CmdGraPartSet();      // 16: part, source, x, y, width, height, source x, source y (x..height: automatic form)
int CmdGraCopyRectKey();  // 18: destination, x, y, width, height, source, source x, source y
int CmdGraQuake();        // 19: kind, interval
int CmdGraRain();         // 80: destination, source, fade steps, frames, frame time
int CmdGraScrollV();      // 81: picture, end picture, step, frame time, fade steps, direction, time limit
int CmdGraScrollH();      // 82: picture, end picture, step, frame time, fade steps, direction, time limit
int CmdGraRainScroll();   // 83: destination, final source, fade steps, hold, fade frame time, scroll step, update time

}  // namespace qv
