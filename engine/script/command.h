// The contract between the interpreter and the numbered commands: a handler
// runs with the script position just after the command's "(" and reads its
// own arguments, every one but the last up to ",", the last up to ")".
#pragma once
#include <cstdint>

namespace qv {

constexpr int kTokenSize = 4096;  // a token holds at most 4,095 bytes and its NUL

// Returns 1 to go on with the statement tail, 0 when the interpreter thread
// must end (a wait saw the stop request, or the command ended the game).
using CommandHandler = int (*)();

// Argument readers for handlers (interpreter thread only).
// A number argument: ResolveIntArg of the token (a decimal or @I/@G reference).
int32_t ArgInt();
int32_t ArgIntLast();
// A text argument: ResolveStringArg of the token (the text or an @C register),
// copied into buf (kTokenSize bytes); returns buf.
char* ArgText(char* buf);
char* ArgTextLast(char* buf);
// The argument's token as written (for register references), into buf.
char* ArgRaw(char* buf);
char* ArgRawLast(char* buf);

// The interpreter's sleep: ms, or 4 ms while Ctrl is down or skip mode is on.
// Returns 0 when the stop request is set, else 1.
int WaitStep(uint32_t ms);

}  // namespace qv
