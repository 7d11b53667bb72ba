#include "engine/save/settings.h"

#include <cstddef>
#include <cstring>

namespace qv {

const SettingField kSettingFields[kSettingCount] = {
    // a message speed is the pause after each cell in ms: at most a second
    {"message_speed", offsetof(PersistentState, messageSpeed), {100, 50, 0}, 3, 1000, 50},
    {"skip_unread", offsetof(PersistentState, skipUnread), {0, 1}, 2, 0, 0},
    {"effect_quality", offsetof(PersistentState, effectQuality), {0, 1, 2}, 3, 0, 0},
    {"music_on", offsetof(PersistentState, musicOn), {0, 1}, 2, 0, 1},
    {"display_mode", offsetof(PersistentState, displayMode), {0, 1}, 2, 0, 1},
    {"voice_on", offsetof(PersistentState, voiceOn), {0, 1}, 2, 0, 1},
    {"skip_past_choices", offsetof(PersistentState, skipPastChoices), {0, 1}, 2, 0, 0},
};

int FindSetting(const char* name) {
  for (int i = 0; i < kSettingCount; ++i)
    if (std::strcmp(kSettingFields[i].name, name) == 0) return i;
  return -1;
}

int32_t GetSetting(const PersistentState& state, int index) {
  int32_t value;
  std::memcpy(&value, reinterpret_cast<const uint8_t*>(&state) + kSettingFields[index].offset, sizeof value);
  return value;
}

void SetSetting(PersistentState* state, int index, int32_t value) {
  std::memcpy(reinterpret_cast<uint8_t*>(state) + kSettingFields[index].offset, &value, sizeof value);
}

int IsAllowedSettingValue(int index, int32_t value) {
  const SettingField& field = kSettingFields[index];
  for (int i = 0; i < field.allowedCount; ++i)
    if (field.allowed[i] == value) return 1;
  return 0;
}

int32_t SettingInRange(int index, int32_t stored) {
  const SettingField& field = kSettingFields[index];
  if (field.rangeMax > 0) return stored < 0 ? 0 : stored > field.rangeMax ? field.rangeMax : stored;
  return IsAllowedSettingValue(index, stored) ? stored : field.fallback;
}

void BringSettingsIntoRange(PersistentState* state) {
  for (int i = 0; i < kSettingCount; ++i) SetSetting(state, i, SettingInRange(i, GetSetting(*state, i)));
}

}  // namespace qv
