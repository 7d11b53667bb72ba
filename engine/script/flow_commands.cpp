// Commands that move the script position: jumps, calls and returns,
// conditional jumps between scenarios; and the choice and save-text setters.
#include <cstring>

#include "engine/core/errorbox.h"
#include "engine/save/records.h"
#include "engine/script/arguments.h"
#include "engine/script/command.h"
#include "engine/script/registers.h"
#include "engine/script/scenario.h"
#include "engine/script/script_commands.h"

namespace qv {

namespace {

void JumpToLabel(const char* label) {
  int32_t target = 0;
  if (FindLabel(label, &target)) g_game.scriptPosition = target;
}

// The depth as a saved game may hold it, kept within the stack.
int32_t CallDepth() {
  int32_t depth = g_game.callDepth;
  if (depth < 0) return 0;
  return depth > kCallStackDepth ? kCallStackDepth : depth;
}

// Commands 54 and 55 after the register matched.
void ConditionalJump(bool otherScenarioAllowed, const char* valueText, const char* scenario, const char* label) {
  if (otherScenarioAllowed && valueText[0] != '0') {
    // A scenario that cannot be loaded has said so; its label is not looked for elsewhere.
    if (!LoadScenario(scenario)) return;
  }
  JumpToLabel(label);
}

int JumpIfInt(bool alwaysMayLoad) {
  char registerText[kTokenSize], valueText[kTokenSize], scenario[kTokenSize], label[kTokenSize];
  ArgRaw(registerText);
  ArgRaw(valueText);
  ArgText(scenario);
  ArgTextLast(label);
  RegisterRef r = ParseIntRegister(registerText);
  if (r.kind == RegisterKind::kNone) {
    ErrorBox(J("CalcSetInt命令の第１引数が不正です"));
    return 1;
  }
  if (ReadIntRegister(r) != ResolveIntArg(valueText)) return 1;
  ConditionalJump(alwaysMayLoad || r.kind == RegisterKind::kLocal, valueText, scenario, label);
  return 1;
}

}  // namespace

int CmdScrJump() {
  char label[kTokenSize], ignored[kTokenSize];
  ArgText(label);
  ArgRawLast(ignored);
  JumpToLabel(label);
  return 1;
}

int CmdScrCall() {
  char label[kTokenSize], ignored[kTokenSize];
  ArgText(label);
  ArgRawLast(ignored);
  int32_t depth = CallDepth();
  if (depth >= kCallStackDepth) {
    ErrorBox(J("ScrCall命令の呼び出しが深すぎます（３２段まで）"));
    return 1;
  }
  CallFrame& frame = g_game.callStack[depth];
  frame.returnPosition = g_game.scriptPosition;
  CopyTextField(frame.scenario, kScenarioNameSize, g_game.scenarioName);
  g_game.callDepth = depth + 1;
  JumpToLabel(label);
  return 1;
}

int CmdScrReturn() {
  ConsumeArguments("x");
  int32_t depth = CallDepth();
  if (depth == 0) {
    ErrorBox(J("ScrReturn命令の戻り先がありません"));
    return 1;
  }
  g_game.callDepth = depth - 1;
  const CallFrame& frame = g_game.callStack[depth - 1];
  if (std::strncmp(frame.scenario, g_game.scenarioName, kScenarioNameSize) != 0) {
    // The scenario's own message has been shown; the script goes on after the return.
    if (!LoadScenario(frame.scenario)) return 1;
  }
  g_game.scriptPosition = frame.returnPosition;
  return 1;
}

int CmdScrJumpIfInt() { return JumpIfInt(false); }
int CmdScrJumpIfInt2() { return JumpIfInt(true); }

int CmdScrChoiceSet() {
  int32_t entry = ArgInt();
  int32_t values[12];
  for (int32_t& v : values) v = ArgInt();
  char text[kTokenSize];
  ArgTextLast(text);
  if (entry < 0 || entry >= kChoiceEntries) return 1;
  ChoiceEntry& choice = g_game.choices[entry];
  std::memcpy(choice.values, values, sizeof values);
  CopyTextField(choice.text, sizeof choice.text, text);
  choice.defined = 1;
  return 1;
}

int CmdScrSaveTextSet() {
  char text[kTokenSize];
  for (int i = 0; i < 3; ++i) {
    if (i < 2)
      ArgText(text);
    else
      ArgTextLast(text);
    CopyTextField(g_game.saveText[i], kNameSize, text);
  }
  return 1;
}

int CmdScrSaveValueSet() {
  int32_t first = ArgInt();
  int32_t second = ArgIntLast();
  g_game.saveValue[0] = static_cast<uint8_t>(first & 0xFF);
  g_game.saveValue[1] = static_cast<uint8_t>(second & 0xFF);
  return 1;
}

// The movie player needs no per-thread preparation on this engine's platform.
int CmdPlayMovieInit() { return ConsumeArguments("x"); }

int CmdScrNoOp62() { return ConsumeArguments("x"); }
int CmdScrNoOp63() { return ConsumeArguments("xx"); }
int CmdScrNoOp64() { return ConsumeArguments("xxxx"); }
int CmdScrNoOp91() { return ConsumeArguments("xxxx"); }

}  // namespace qv
