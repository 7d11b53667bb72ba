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
  // How a stored value is read: a range setting keeps any value inside
  // 0..rangeMax and is clamped into it; any other setting reads a value it
  // has no meaning for as fallback, the value of a new file.
  int32_t rangeMax;         // 0: not a range setting
  int32_t fallback;
};

constexpr int kSettingCount = 7;
extern const SettingField kSettingFields[kSettingCount];

// Index into kSettingFields, or -1 for an unknown name.
int FindSetting(const char* name);
int32_t GetSetting(const PersistentState& state, int index);
void SetSetting(PersistentState* state, int index, int32_t value);
// 1 when value is one the config window can set for this setting.
int IsAllowedSettingValue(int index, int32_t value);
// The value the engine works with for a stored one (see SettingField).
int32_t SettingInRange(int index, int32_t stored);
// Every setting read from a file into its range; no other byte changes.
void BringSettingsIntoRange(PersistentState* state);

}  // namespace qv
