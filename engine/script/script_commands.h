// The register, timer and flow commands of the script language.
#pragma once
#include <cstdint>

namespace qv {

int CmdPlayTimeReset();      // 38: ignored
int CmdScrJump();            // 40: label, ignored
int CmdScrCall();            // 41: label, ignored
int CmdScrReturn();          // 42: ignored
int CmdScrChoiceSet();       // 44: entry, twelve numbers, text
int CmdPlayTimeSet();        // 45: timer
int CmdPlayTimeGet();        // 46: timer, local register
int CmdScrWait();            // 47: milliseconds
int CmdScrSaveTextSet();     // 48: three texts
int CmdScrSaveValueSet();    // 49: two numbers
int CmdCalcRegInt();         // 50: register, left, operator, right
int CmdInsRegChar();         // 51: string register, text
int CmdIf();                 // 52: left, comparison, right
int CmdCalcSetInt();         // 53: register, value
int CmdScrJumpIfInt();       // 54: register, value, scenario, label
int CmdScrJumpIfInt2();      // 55: register, value, scenario, label
int CmdIntRandGet();         // 56: local register
int CmdClearInt();           // 57: first register, last register, value
int CmdPlayMovieInit();      // 60: ignored
int CmdScrNoOp62();          // 62: one ignored
int CmdScrNoOp63();          // 63: two ignored
int CmdScrNoOp64();          // 64: four ignored
int CmdIntGlobalWriteSet();  // 78: flag
int CmdScrNoOp91();          // 91: four ignored

constexpr int kTimers = 10;
// The stopwatch timers of commands 45 and 46: clock values, not saved.
extern uint32_t g_timers[kTimers];

}  // namespace qv
