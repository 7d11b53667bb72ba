#include "engine/script/scenario.h"

#include "platform/clock.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "engine/core/errorbox.h"
#include "engine/core/process.h"
#include "engine/core/product.h"
#include "engine/save/records.h"
#include "platform/fs.h"

namespace qv {

PackRecord g_scriptPack;
LabelEntry g_labels[kLabelEntries];
char g_scriptArea[kScriptAreaSize + 1];
int32_t g_scriptLength = 0;

namespace {

uint8_t g_staging[kStagingSize];
// A loose file's label table waits here until its text has been read too.
LabelEntry g_looseLabels[kLabelEntries];

constexpr const char* kOpenFailed = "シナリオファイルがオープンできませんでした %s";

bool SizeFits(int64_t memberSize) { return memberSize >= kLabelTableBytes && memberSize <= kStagingSize; }

// Replaces the label table and the script text; the area past the text is
// cleared so that a script never runs into what an earlier scenario left.
void Install(const void* labels, const uint8_t* text, int32_t textSize) {
  std::memcpy(g_labels, labels, sizeof g_labels);
  std::memmove(g_scriptArea, text, textSize);
  std::memset(g_scriptArea + textSize, 0, sizeof g_scriptArea - textSize);
  ScrambleScriptText(reinterpret_cast<uint8_t*>(g_scriptArea), textSize, g_profile.scriptKey);
  g_scriptLength = textSize;
}

void Refuse(const char* shownName) { ErrorBoxF(J(kOpenFailed), shownName); }

// 1 when the pack held the member and it is installed, 0 when it was
// refused, -1 when the pack cannot give it (the loose file is tried next).
int LoadFromPack(const char* name) {
  int entry = PackFindEntry(&g_scriptPack, name);
  if (entry < 0) return -1;
  if (!SizeFits(g_scriptPack.index[entry].size)) {
    Refuse(name);
    return 0;
  }
  int readEntry = -1;
  int read = PackRead(&g_scriptPack, name, g_staging, kStagingSize, &readEntry);
  if (read < 0) return -1;
  if (!SizeFits(read)) {
    Refuse(name);
    return 0;
  }
  Install(g_staging, g_staging + kLabelTableBytes, read - kLabelTableBytes);
  return 1;
}

// Reads exactly size bytes unless the file ends first; false on an error.
bool ReadFully(platform::FileHandle file, void* buffer, uint32_t size, uint32_t* got) {
  *got = 0;
  while (*got < size) {
    uint32_t n = 0;
    if (!platform::FileRead(file, static_cast<uint8_t*>(buffer) + *got, size - *got, &n)) return false;
    if (n == 0) break;
    *got += n;
  }
  return true;
}

int LoadFromFile(const char* name) {
  char path[16 + kScenarioNameSize];
  std::snprintf(path, sizeof path, "Script\\%s", name);
  platform::FileHandle file = platform::FileOpen(path, platform::kRead, platform::kOpenExisting);
  if (file == platform::kInvalidFile) {
    Refuse(path);
    return 0;
  }
  uint32_t labelBytes = 0, textBytes = 0;
  bool ok = ReadFully(file, g_looseLabels, kLabelTableBytes, &labelBytes) && labelBytes == kLabelTableBytes &&
            ReadFully(file, g_staging, kStagingSize, &textBytes);
  platform::FileClose(file);
  if (!ok) {
    Refuse(path);
    return 0;
  }
  Install(g_looseLabels, g_staging, static_cast<int32_t>(textBytes));
  return 1;
}

void CopyName(char* dest, const char* name) { std::snprintf(dest, kScenarioNameSize, "%s", name); }

}  // namespace

void ScrambleScriptText(uint8_t* text, int32_t size, const char* key6) {
  for (int32_t i = 0; i < size; ++i) text[i] ^= static_cast<uint8_t>(key6[i % kScriptKeyLength]);
}

int LoadScenario(const char* name) {
  char requested[kScenarioNameSize];
  CopyName(requested, name);  // name may point into the game state itself
  int loaded = LoadFromPack(requested);
  if (loaded < 0) loaded = LoadFromFile(requested);
  if (loaded != 1) return 0;
  CopyName(g_game.scenarioName, requested);
  g_game.scriptPosition = 0;
  return 1;
}

int LookupLabel(const char* name) {
  size_t length = std::strlen(name);
  if (length >= static_cast<size_t>(kLabelNameSize)) return -1;
  for (int i = 0; i < kLabelEntries && g_labels[i].name[0] != 0; ++i) {
    if (std::memcmp(g_labels[i].name, name, length + 1) == 0) return i;
  }
  return -1;
}

int FindLabel(const char* name, int32_t* position) {
  int entry = LookupLabel(name);
  if (entry < 0) {
    ErrorBoxF(J("シナリオナンバー %s がありません "), name);
    return 0;
  }
  int32_t target = g_labels[entry].position;
  // a damaged table points outside the text, where the script would stop without a word
  if (target < 0 || target > g_scriptLength) {
    ErrorBoxF(J("シナリオ %s のラベルテーブルが壊れています\nラベル %s の位置 %d はスクリプトの外です"),
              g_game.scenarioName, name, target);
    return 0;
  }
  *position = target;
  return 1;
}

namespace {
std::atomic<int32_t> g_requestedJump{-1};
}

void RequestScriptJump(int32_t position) {
  g_requestedJump.store(position);
  platform::NotifyWake();  // a halted script is waiting for it
}

int TakeScriptJump(int32_t* position) {
  int32_t to = g_requestedJump.exchange(-1);
  if (to < 0) return 0;
  *position = to;
  return 1;
}

bool ScriptJumpPending() { return g_requestedJump.load() >= 0; }

void ResetScenarioForTests() {
  g_requestedJump.store(-1);
  std::memset(g_labels, 0, sizeof g_labels);
  std::memset(g_scriptArea, 0, sizeof g_scriptArea);
  g_scriptLength = 0;
}

}  // namespace qv
