#include "engine/script/interpreter.h"

#include <cstring>

#include "engine/core/errorbox.h"
#include "engine/core/input.h"
#include "engine/core/process.h"
#include "engine/media/music.h"
#include "engine/save/persistent.h"
#include "engine/save/records.h"
#include "engine/script/command.h"
#include "engine/script/command_table.h"
#include "engine/script/registers.h"
#include "engine/script/scenario.h"
#include "engine/script/statements.h"
#include "engine/script/tokenizer.h"
#include "platform/clock.h"
#include "platform/trace.h"
#include "platform/window.h"

namespace qv {

char g_pendingSpeaker[kSpeakerNameSize];

namespace {

constexpr int32_t kScriptTextSize = kScriptAreaSize + 1;

bool PositionInScript(int32_t p) { return p >= 0 && p < kScriptTextSize; }

unsigned char ByteAt(int32_t p) { return PositionInScript(p) ? static_cast<unsigned char>(g_scriptArea[p]) : 0; }

// "/" or ";": everything up to and including the next CR.
void SkipComment() {
  int32_t& p = g_game.scriptPosition;
  while (p < kScriptTextSize && g_scriptArea[p] != '\r') ++p;
  if (p < kScriptTextSize) ++p;
}

int NumberedCommand() {
  int32_t& p = g_game.scriptPosition;
  g_game.statementStart = p;
  char token[kTokenSize], rest[kTokenSize];
  int stop = ScriptToken(token, '(', '\r', ',');
  if (stop != 1) {
    HaltAfterLine(rest);
    ErrorBoxF(J("01 無効な文字列があります %s%s"), token, rest);
    return kStepNext;
  }
  const CommandEntry* command = FindCommand(ScriptAtoi(token));
  if (!command) {
    HaltAfterLine(rest);
    ErrorBoxF(J("無効な文字列があります %s"), rest);
    return kStepNext;
  }
  if (!command->handler()) return kStepEnd;
  return StatementTail() ? kStepNext : kStepEnd;
}

int WithTail(int statementResult) {
  if (!statementResult) return kStepEnd;
  return StatementTail() ? kStepNext : kStepEnd;
}

}  // namespace


int ScriptToken(char* out, int stop1, int stop2, int stop3) {
  return ReadToken(g_scriptArea, kScriptTextSize, &g_game.scriptPosition, out, stop1, stop2, stop3);
}

void HaltAfterLine(char* rest) {
  ScriptToken(rest, '\r', 0, 0);
  if (PositionInScript(g_game.scriptPosition)) g_scriptArea[g_game.scriptPosition] = 0;
}

int WaitStep(uint32_t ms) { return SleepUnlessStopped(IsKeyDown(platform::kVkControl) ? 4 : ms); }

int StatementTail() {
  int32_t pending = 0;
  while (GetCdPlayTime(InterpreterWindow(), &pending) != 0) {
    if (!WaitStep(1)) return 0;
  }
  return WaitStep(1);
}

int ExecuteStatement() {
  int32_t& p = g_game.scriptPosition;
  switch (ByteAt(p)) {
    case 0: return kStepHalted;
    case '\t':
    case '\n':
    case '\r':
    case ' ': ++p; return kStepNext;
    case '/':
    case ';': SkipComment(); return kStepNext;
    case '{':
    case '}': ++p; return WithTail(1);
    case '!': return WithTail(SpeakerMessageStatement());
    case '&': return WithTail(MessageStatement());
    case '#': return WithTail(VoiceLineStatement());
    case '$': NoteLineStatement(); return kStepNext;
    case '%': EndStatement(); return kStepEnd;
    case 'G':
    case 'g': return WithTail(JumpStatement());
    case 'W':
    case 'w': return WithTail(SoundLineStatement());
    default: return NumberedCommand();
  }
}

int WaitWhileHalted() {
  platform::SetInputWait("halt");
  int running = 1;
  // The register viewer may move the position to a label meanwhile; nothing
  // else ends the halt but a stop request, so it sleeps until one of them.
  for (;;) {
    const uint64_t seen = platform::WakeCount();
    if (ByteAt(g_game.scriptPosition) != 0 || ScriptJumpPending()) break;
    WriteProgressIfDue();
    SleepUntilWokenOrStopping(IsKeyDown(platform::kVkControl) ? 4 : 10, seen, MsUntilProgressLook());
    if (g_stopRequest.load()) {
      running = 0;
      break;
    }
  }
  platform::SetInputWait(nullptr);
  return running;
}

void RunInterpreter(uint32_t window) {
  SetInterpreterWindow(window);
  g_game.scriptPosition = 0;
  g_game.playTimeOrigin = platform::Now();
  for (;;) {
    int32_t jump;
    if (TakeScriptJump(&jump)) g_game.scriptPosition = jump;
    int step = ExecuteStatement();
    if (step == kStepEnd) break;
    if (step == kStepHalted && !WaitWhileHalted()) break;
  }
  g_interpreterEnded.store(1);
}

// Argument readers: every argument but the last up to ",", the last up to ")".

namespace {
char g_argument[kTokenSize];

const char* ReadArgument(char stop) {
  ScriptToken(g_argument, stop, 0, 0);
  return g_argument;
}

char* CopyOut(char* buf, const char* text) {
  CopyTextField(buf, kTokenSize, text);
  return buf;
}
}  // namespace

int32_t ArgInt() { return ResolveIntArg(ReadArgument(',')); }
int32_t ArgIntLast() { return ResolveIntArg(ReadArgument(')')); }
char* ArgText(char* buf) { return CopyOut(buf, ResolveStringArg(ReadArgument(','))); }
char* ArgTextLast(char* buf) { return CopyOut(buf, ResolveStringArg(ReadArgument(')'))); }
char* ArgRaw(char* buf) { return CopyOut(buf, ReadArgument(',')); }
char* ArgRawLast(char* buf) { return CopyOut(buf, ReadArgument(')')); }

}  // namespace qv
