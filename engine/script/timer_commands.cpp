// The play-time origin, the ten stopwatch timers and the wait: 38, 45-47.
#include "engine/core/errorbox.h"
#include "engine/save/records.h"
#include "engine/script/command.h"
#include "engine/script/registers.h"
#include "engine/script/script_commands.h"
#include "platform/clock.h"

namespace qv {

uint32_t g_timers[kTimers];

namespace {

bool TimerNumberValid(int32_t n) {
  if (n >= 0 && n < kTimers) return true;
  ErrorBox(J("タイマー番号は０～９番の値で設定してください"));
  return false;
}

}  // namespace

int CmdPlayTimeReset() {
  char ignored[kTokenSize];
  ArgRawLast(ignored);
  if (g_game.I[5] == 0) {
    g_game.playTimeOrigin = platform::Now();
    g_game.playTimeCompanion = 0;
  }
  return 1;
}

int CmdPlayTimeSet() {
  int32_t n = ArgIntLast();
  if (TimerNumberValid(n)) g_timers[n] = platform::Now();
  return 1;
}

int CmdPlayTimeGet() {
  char destinationText[kTokenSize];
  int32_t n = ArgInt();
  ArgRawLast(destinationText);
  if (!TimerNumberValid(n)) return 1;
  RegisterRef destination = ParseIntRegister(destinationText);
  if (destination.kind != RegisterKind::kLocal) {
    ErrorBox(J("PlayTimeGet命令の第１引数が不正です"));
    return 1;
  }
  WriteIntRegister(destination, static_cast<int32_t>(platform::Now() - g_timers[n]));
  return 1;
}

int CmdScrWait() {
  int32_t ms = ArgIntLast();
  return WaitStep(ms > 0 ? static_cast<uint32_t>(ms) : 0u);
}

}  // namespace qv
