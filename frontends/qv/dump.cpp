#include "frontends/qv/dump.h"

#include <cstring>
#include <nlohmann/json.hpp>

#include "engine/save/records.h"
#include "platform/codepage.h"
#include "platform/fs.h"

namespace {

using nlohmann::json;

std::string Text(const char* sjis, size_t size) { return platform::SjisToUtf8(sjis, strnlen(sjis, size)); }

json Settings() {
  const qv::PersistentState& p = qv::g_persist;
  return json{{"message_speed", p.messageSpeed}, {"skip_unread", p.skipUnread},
              {"effect_quality", p.effectQuality}, {"music_on", p.musicOn},
              {"display_mode", p.displayMode},     {"voice_on", p.voiceOn},
              {"skip_past_choices", p.skipPastChoices}};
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
