// Reading a command's arguments by its signature, for handlers whose effect
// does not need the values (yet).
#pragma once

namespace qv {

// One letter per argument, as in the command table: n number, t text,
// r register reference, a number or automatic form, c operator or
// comparison, x ignored. The last one is read up to ")". Returns 1.
int ConsumeArguments(const char* signature);

}  // namespace qv
