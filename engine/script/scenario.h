// Scenario files: a 1,000-entry label table in the clear followed by the
// script text, XORed with the 6-letter script key. One scenario is loaded at
// a time, into fixed process-wide areas.
#pragma once
#include <cstdint>

#include "engine/archive/pack.h"

namespace qv {

constexpr int kLabelEntries = 1000;
constexpr int kLabelNameSize = 132;
constexpr int32_t kLabelTableBytes = 136000;
constexpr int32_t kScriptAreaSize = 3000000;
constexpr int32_t kStagingSize = 3000000;
constexpr int kScriptKeyLength = 6;

struct LabelEntry {
  char name[kLabelNameSize];  // Shift-JIS, NUL-terminated; empty ends the table
  int32_t position;           // offset into the script text
};
static_assert(sizeof(LabelEntry) == 136);
static_assert(sizeof(LabelEntry) * kLabelEntries == kLabelTableBytes);

extern PackRecord g_scriptPack;  // opened and closed by the bootstrap
extern LabelEntry g_labels[kLabelEntries];
// The unscrambled script text. One byte more than the text can fill, always
// NUL, so that every walk through the text ends inside the area.
extern char g_scriptArea[kScriptAreaSize + 1];
// Bytes of script text the current scenario brought; the rest of the area is NUL.
extern int32_t g_scriptLength;

// Loads the scenario called name from the script pack, else from the loose
// file "Script\" + name. 1 on success; 0 after an error box, nothing changed.
int LoadScenario(const char* name);

// 1 and the label's position, or 0 after "シナリオナンバー %s がありません ".
int FindLabel(const char* name, int32_t* position);
// The same lookup without a message: the entry number, or -1.
int LookupLabel(const char* name);

// XORs text byte i with key[i % 6] (both directions).
void ScrambleScriptText(uint8_t* text, int32_t size, const char* key6);

// A jump asked for by another thread (the register viewer on the main
// thread): the interpreter takes it before it reads its next statement.
void RequestScriptJump(int32_t position);
int TakeScriptJump(int32_t* position);
bool ScriptJumpPending();

// Forgets the loaded scenario (tests).
void ResetScenarioForTests();

}  // namespace qv
