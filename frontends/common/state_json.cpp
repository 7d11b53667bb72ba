#include "frontends/common/state_json.h"

#include <cstdio>
#include <cstring>

#include "engine/save/settings.h"
#include "platform/codepage.h"

namespace qvjson {

namespace {

std::string TimeText(const qv::SaveTime& t) {
  char text[64];
  std::snprintf(text, sizeof text, "%04u-%02u-%02uT%02u:%02u:%02u.%03u", t.year, t.month, t.day, t.hour, t.minute,
                t.second, t.millisecond);
  return text;
}

}  // namespace

std::string FieldText(const char* field, size_t size) { return platform::SjisToUtf8(field, strnlen(field, size)); }

Json NonZeroInts(const int32_t* values, int count) {
  Json out = Json::object();
  for (int i = 0; i < count; ++i)
    if (values[i] != 0) out[std::to_string(i)] = values[i];
  return out;
}

Json Settings(const qv::PersistentState& s) {
  Json settings = Json::object();
  for (int i = 0; i < qv::kSettingCount; ++i) settings[qv::kSettingFields[i].name] = qv::GetSetting(s, i);
  return settings;
}

Json ReadFlags(const qv::PersistentState& s) {
  Json read = Json::array();
  for (int i = 0; i < qv::kReadFlags; ++i)
    if (s.readFlags[i] != 0) read.push_back(i);
  return read;
}

Json Slot(const qv::GameState& g, int index) {
  Json slot;
  slot["index"] = index;
  slot["slot"] = index + 1;
  slot["time"] = TimeText(g.saveTime);
  slot["scenario"] = FieldText(g.scenarioName, sizeof g.scenarioName);
  slot["position"] = g.scriptPosition;
  slot["statement_start"] = g.statementStart;
  Json texts = Json::array();
  for (const auto& line : g.saveText) texts.push_back(FieldText(line, sizeof line));
  slot["save_texts"] = texts;
  slot["I"] = NonZeroInts(g.I, qv::kLocalRegisters);
  Json strings = Json::object();
  for (int i = 0; i < qv::kStringRegisters; ++i)
    if (g.C[i][0]) strings[std::to_string(i)] = FieldText(g.C[i], sizeof g.C[i]);
  slot["C"] = strings;
  return slot;
}

Json SlotsInUse(const qv::PersistentState& s) {
  Json slots = Json::array();
  for (int i = 0; i < qv::kSaveSlots; ++i)
    if (s.records[i].inUse == 1) slots.push_back(Slot(s.records[i], i));
  return slots;
}

}  // namespace qvjson
