#include "frontends/qv/dump.h"

#include <cstring>
#include <nlohmann/json.hpp>

#include "engine/save/records.h"
#include "engine/save/settings.h"
#include "platform/codepage.h"
#include "platform/fs.h"

namespace {

using nlohmann::json;

std::string Text(const char* sjis, size_t size) { return platform::SjisToUtf8(sjis, strnlen(sjis, size)); }

json Settings() {
  json settings = json::object();
  for (int i = 0; i < qv::kSettingCount; ++i) settings[qv::kSettingFields[i].name] = qv::GetSetting(qv::g_persist, i);
  return settings;
}

}  // namespace

bool WriteDump(const std::string& hostPath) {
  const qv::GameState& g = qv::g_game;
  json j;
  j["I"] = json(std::vector<int32_t>(g.I, g.I + qv::kLocalRegisters));
  j["G"] = json(std::vector<int32_t>(qv::g_persist.G, qv::g_persist.G + qv::kGlobalRegisters));
  json c = json::array();
  for (const auto& r : g.C) c.push_back(Text(r, sizeof r));
  j["C"] = c;
  j["scenario"] = Text(g.scenarioName, sizeof g.scenarioName);
  j["position"] = g.scriptPosition;
  j["statement_start"] = g.statementStart;
  json read = json::array();
  for (int i = 0; i < qv::kReadFlags; ++i)
    if (qv::g_persist.readFlags[i]) read.push_back(i);
  j["read"] = read;
  j["settings"] = Settings();
  j["check_value"] = qv::g_persist.checkValue;
  std::string text = j.dump(1, ' ', false, json::error_handler_t::replace) + "\n";
  return platform::WriteHostFile(hostPath, text.data(), text.size());
}
