#include "engine/script/registers.h"

#include <cstring>

#include "engine/save/records.h"
#include "engine/script/tokenizer.h"

namespace qv {

int32_t g_globalWriteEnable = 1;

namespace {

RegisterKind IntKind(char letter) {
  if (letter == 'I' || letter == 'i') return RegisterKind::kLocal;
  if (letter == 'G' || letter == 'g') return RegisterKind::kGlobal;
  return RegisterKind::kNone;
}

int32_t* IntSlot(RegisterRef r) {
  if (r.number < 0) return nullptr;
  if (r.kind == RegisterKind::kLocal && r.number < kLocalRegisters) return &g_game.I[r.number];
  if (r.kind == RegisterKind::kGlobal && r.number < kGlobalRegisters) return &g_persist.G[r.number];
  return nullptr;
}

}  // namespace

RegisterRef ParseIntRegister(const char* token) {
  RegisterRef r;
  if (token[0] != '@') return r;
  RegisterKind kind = IntKind(token[1]);
  if (kind == RegisterKind::kNone) return r;
  r.kind = kind;
  r.number = ScriptAtoi(token + 2);
  return r;
}

RegisterRef ParseStringRegister(const char* token) {
  RegisterRef r;
  if (token[0] == '@' && (token[1] == 'C' || token[1] == 'c')) {
    r.kind = RegisterKind::kString;
    r.number = ScriptAtoi(token + 2);
  }
  return r;
}

int32_t ReadIntRegister(RegisterRef r) {
  const int32_t* slot = IntSlot(r);
  return slot ? *slot : 0;
}

int WriteIntRegister(RegisterRef r, int32_t value) {
  int32_t* slot = IntSlot(r);
  if (!slot) return 0;
  *slot = value;
  return 1;
}

const char* StringRegister(int32_t number) {
  if (number < 0 || number >= kStringRegisters) return "";
  return g_game.C[number];
}

int SetStringRegister(int32_t number, const char* text) {
  if (number < 0 || number >= kStringRegisters) return 0;
  CopyTextField(g_game.C[number], kStringRegisterSize, text);
  return 1;
}

int32_t ResolveIntArg(const char* text) {
  RegisterRef r = ParseIntRegister(text);
  if (r.kind != RegisterKind::kNone) return ReadIntRegister(r);
  return ScriptAtoi(text);
}

const char* ResolveStringArg(const char* text) {
  if (IsLeadByte(static_cast<unsigned char>(text[0]))) return text;
  RegisterRef r = ParseStringRegister(text);
  return r.kind == RegisterKind::kString ? StringRegister(r.number) : text;
}

void CopyTextField(char* field, size_t size, const char* src) {
  if (size == 0) return;
  size_t length = 0;
  // Measure within the field only: the source may be an unterminated token.
  while (length + 1 < size && src[length] != 0) {
    size_t step = IsLeadByte(static_cast<unsigned char>(src[length])) && src[length + 1] != 0 ? 2 : 1;
    if (length + step + 1 > size) break;
    length += step;
  }
  std::memmove(field, src, length);
  field[length] = 0;
}

}  // namespace qv
