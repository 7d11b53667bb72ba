// Script registers: local @I0..@I1000 and string @C0..@C100 in the game
// state, global @G0..@G1000 in the persistent state. Numbers outside these
// ranges read as 0 (or an empty text) and are never written.
#pragma once
#include <cstddef>
#include <cstdint>

namespace qv {

// 1: commands 50 and 53 may write global registers. Engine-wide, not saved.
extern int32_t g_globalWriteEnable;

enum class RegisterKind { kNone, kLocal, kGlobal, kString };

struct RegisterRef {
  RegisterKind kind = RegisterKind::kNone;
  int32_t number = 0;
};

// "@I"/"@i" n or "@G"/"@g" n: the reference; anything else kNone.
RegisterRef ParseIntRegister(const char* token);
// "@C"/"@c" n: the reference; anything else kNone.
RegisterRef ParseStringRegister(const char* token);

int32_t ReadIntRegister(RegisterRef r);
// Returns 1 when written, 0 when the number lies outside the registers.
int WriteIntRegister(RegisterRef r, int32_t value);
const char* StringRegister(int32_t number);  // "" outside 0..100
// Copies text into the register, cut at 127 bytes; 0 outside 0..100.
int SetStringRegister(int32_t number, const char* text);

// A number argument: a local or global register's value, else atoi(text).
int32_t ResolveIntArg(const char* text);
// A text argument: string register n for "@C"/"@c" n (unless the first
// byte is a Shift-JIS lead byte), else the text itself.
const char* ResolveStringArg(const char* text);

// Copies src into a field of size bytes, always terminated, cut so that no
// Shift-JIS pair is split. Source and field may overlap.
void CopyTextField(char* field, size_t size, const char* src);

}  // namespace qv
