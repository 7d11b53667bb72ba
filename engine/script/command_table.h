// The numbered commands 0-100: one table from number to name, argument
// signature and handler, shared by the interpreter, the tracer and the tools.
#pragma once
#include <cstdint>

#include "engine/script/command.h"

namespace qv {

constexpr int kCommandCount = 101;

struct CommandEntry {
  int number;
  const char* name;       // nullptr: the number has no command
  const char* signature;  // one letter per argument, see engine/script/arguments.h
  CommandHandler handler;
};

// The entry of a command number, or nullptr for a number without a command
// (negative, above 100, or one of the gaps).
const CommandEntry* FindCommand(int32_t number);
// Entry index 0..100 as the table holds it, gaps included (tools, tests).
const CommandEntry& CommandTableEntry(int index);

}  // namespace qv
