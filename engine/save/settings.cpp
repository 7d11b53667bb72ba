#include "engine/save/settings.h"

#include <cstddef>
#include <cstring>

namespace qv {

const SettingField kSettingFields[kSettingCount] = {
    {"message_speed", offsetof(PersistentState, messageSpeed), {100, 50, 0}, 3},
    {"skip_unread", offsetof(PersistentState, skipUnread), {0, 1}, 2},
    {"effect_quality", offsetof(PersistentState, effectQuality), {0, 1, 2}, 3},
    {"music_on", offsetof(PersistentState, musicOn), {0, 1}, 2},
    {"display_mode", offsetof(PersistentState, displayMode), {0, 1}, 2},
    {"voice_on", offsetof(PersistentState, voiceOn), {0, 1}, 2},
    {"skip_past_choices", offsetof(PersistentState, skipPastChoices), {0, 1}, 2},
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

}  // namespace qv
