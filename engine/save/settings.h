// The player's settings in the persistent block, by the names the tools,
// the headless dump and the docs use.
#pragma once
#include <cstdint>

#include "engine/save/records.h"

namespace qv {

struct SettingField {
  const char* name;
  uint32_t offset;          // bytes from the start of PersistentState
  int32_t allowed[3];       // the values the config window can set
  int allowedCount;
};

constexpr int kSettingCount = 7;
extern const SettingField kSettingFields[kSettingCount];

// Index into kSettingFields, or -1 for an unknown name.
int FindSetting(const char* name);
int32_t GetSetting(const PersistentState& state, int index);
void SetSetting(PersistentState* state, int index, int32_t value);
// 1 when value is one the config window can set for this setting.
int IsAllowedSettingValue(int index, int32_t value);

}  // namespace qv
