// Commands that compute with registers and test them: 50-53, 56, 57, 78.
#include <cstdint>
#include <cstring>

#include "engine/core/errorbox.h"
#include "engine/save/persistent.h"
#include "engine/save/records.h"
#include "engine/script/command.h"
#include "engine/script/registers.h"
#include "engine/script/scenario.h"
#include "engine/script/script_commands.h"
#include "engine/script/tokenizer.h"
#include "platform/clock.h"

namespace qv {

namespace {

bool GlobalWriteRefused(RegisterRef r) { return r.kind == RegisterKind::kGlobal && g_globalWriteEnable != 1; }

// Writes the destination of commands 50 and 53; a global store refreshes the check value.
void StoreResult(RegisterRef destination, int32_t value) {
  if (WriteIntRegister(destination, value) && destination.kind == RegisterKind::kGlobal) RecomputeCheckValue();
}

// Wrapping 32-bit arithmetic; 0 when the operator is unknown or divides by zero.
int Calculate(char op, int32_t left, int32_t right, int32_t* result) {
  uint32_t l = static_cast<uint32_t>(left), r = static_cast<uint32_t>(right);
  switch (op) {
    case '+': *result = static_cast<int32_t>(l + r); return 1;
    case '-': *result = static_cast<int32_t>(l - r); return 1;
    case '*': *result = static_cast<int32_t>(l * r); return 1;
    case '/':
    case '%':
      if (right == 0) {
        ErrorBox(J("CalcRegInt命令で０による割り算はできません"));
        return 0;
      }
      // The one quotient that does not fit wraps, as the hardware would if it did not trap.
      if (left == INT32_MIN && right == -1) {
        *result = op == '/' ? INT32_MIN : 0;
        return 1;
      }
      *result = op == '/' ? left / right : left % right;
      return 1;
    default: ErrorBox(J("InsRegInt命令の計算記号が不正です")); return 0;
  }
}

bool Compare(char comparison, int32_t left, int32_t right, bool* holds) {
  switch (comparison) {
    case '=': *holds = left == right; return true;
    case '!': *holds = left != right; return true;
    case '<': *holds = left < right; return true;
    case '>': *holds = left > right; return true;
    default: return false;
  }
}

// Skips a block: from the position, each "{" counts up and each "}" down,
// up to just after the "}" that brings the count to 0 or below. Without it
// the skip ends at the end of the script text, where the script halts.
void SkipBlock() {
  int32_t p = g_game.scriptPosition;
  int depth = 0;
  while (p < g_scriptLength) {
    unsigned char c = static_cast<unsigned char>(g_scriptArea[p]);
    if (IsLeadByte(c)) {
      p += 2;
      continue;
    }
    ++p;
    if (c == '{') ++depth;
    if (c == '}' && --depth <= 0) {
      g_game.scriptPosition = p;
      return;
    }
  }
  g_game.scriptPosition = g_scriptLength;
}

}  // namespace

int CmdCalcRegInt() {
  char destinationText[kTokenSize], op[kTokenSize];
  ArgRaw(destinationText);
  int32_t left = ArgInt();
  ArgRaw(op);
  int32_t right = ArgIntLast();
  RegisterRef destination = ParseIntRegister(destinationText);
  if (destination.kind == RegisterKind::kNone) {
    ErrorBox(J("CalcRegInt命令の第１引数が不正です"));
    return 1;
  }
  if (GlobalWriteRefused(destination)) return 1;
  int32_t result = 0;
  if (Calculate(op[0], left, right, &result)) StoreResult(destination, result);
  return 1;
}

int CmdInsRegChar() {
  char destinationText[kTokenSize], source[kTokenSize];
  ArgRaw(destinationText);
  ArgTextLast(source);
  RegisterRef destination = ParseStringRegister(destinationText);
  if (destination.kind == RegisterKind::kNone) {
    ErrorBox(J("InsRegChar命令の第１引数が不正です"));
    return 1;
  }
  SetStringRegister(destination.number, source);
  return 1;
}

int CmdIf() {
  char comparison[kTokenSize];
  int32_t left = ArgInt();
  ArgRaw(comparison);
  int32_t right = ArgIntLast();
  bool holds = false;
  if (!Compare(comparison[0], left, right, &holds)) ErrorBox(J("if()命令の第二引数が不正です"));
  if (!holds) SkipBlock();
  return 1;
}

int CmdCalcSetInt() {
  char destinationText[kTokenSize];
  ArgRaw(destinationText);
  int32_t value = ArgIntLast();
  RegisterRef destination = ParseIntRegister(destinationText);
  if (destination.kind == RegisterKind::kNone) {
    ErrorBox(J("CalcSetInt命令の第１引数が不正です"));
    return 1;
  }
  if (GlobalWriteRefused(destination)) return 1;
  StoreResult(destination, value);
  return 1;
}

int CmdIntRandGet() {
  char destinationText[kTokenSize];
  ArgRawLast(destinationText);
  RegisterRef destination = ParseIntRegister(destinationText);
  if (destination.kind != RegisterKind::kLocal) {
    ErrorBox(J("IntRandGet命令の第１引数が不正です"));
    return 1;
  }
  // From the millisecond clock, not from a seeded generator.
  WriteIntRegister(destination, static_cast<int32_t>(platform::NowForChoice() % 1000u));
  return 1;
}

int CmdClearInt() {
  char firstText[kTokenSize], lastText[kTokenSize], valueText[kTokenSize];
  ArgRaw(firstText);
  ArgRaw(lastText);
  ArgRawLast(valueText);
  RegisterRef first = ParseIntRegister(firstText);
  if (first.kind == RegisterKind::kNone) {
    ErrorBox(J("ClearInt命令の第１引数が不正です"));
    return 1;
  }
  RegisterRef last = ParseIntRegister(lastText);
  if (last.kind == RegisterKind::kNone) {
    ErrorBox(J("ClearInt命令の第２引数が不正です"));
    return 1;
  }
  // Numbers outside the registers are passed over, not walked one by one.
  int32_t from = first.number < 0 ? 0 : first.number;
  int32_t to = last.number > kLocalRegisters - 1 ? kLocalRegisters - 1 : last.number;
  for (int32_t n = from; n <= to; ++n) {
    WriteIntRegister(RegisterRef{first.kind, n}, ResolveIntArg(valueText));
  }
  return 1;
}

int CmdIntGlobalWriteSet() {
  g_globalWriteEnable = ArgIntLast() == 1 ? 1 : 0;
  return 1;
}

}  // namespace qv
