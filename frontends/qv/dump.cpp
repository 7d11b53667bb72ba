#include "frontends/qv/dump.h"

#include "engine/save/records.h"
#include "frontends/common/state_json.h"
#include "platform/fs.h"

namespace {

// The described scene: background, composed surface, blinking, and the characters drawn.
qvjson::Json SceneJson(const qv::GameState& g) {
  qvjson::Json characters = qvjson::Json::array();
  for (int i = 0; i < qv::kCharacterSlots; ++i) {
    const qv::CharacterSlot& c = g.scene.slots[i];
    if (c.active != 1) continue;
    characters.push_back({{"slot", i}, {"picture", c.picture}, {"mask", c.mask}, {"x", c.x}, {"y", c.y},
                          {"blink", c.blinkIndex}});
  }
  return {{"background", g.backgroundSurface}, {"composed", g.scene.composedSurface},
          {"blink_active", g.scene.blinkActive}, {"characters", characters}};
}

}  // namespace

bool WriteDump(const std::string& hostPath) {
  using qvjson::FieldText;
  using qvjson::Json;
  const qv::GameState& g = qv::g_game;
  Json j;
  j["I"] = Json(std::vector<int32_t>(g.I, g.I + qv::kLocalRegisters));
  j["G"] = Json(std::vector<int32_t>(qv::g_persist.G, qv::g_persist.G + qv::kGlobalRegisters));
  Json c = Json::array();
  for (const auto& r : g.C) c.push_back(FieldText(r, sizeof r));
  j["C"] = c;
  j["scenario"] = FieldText(g.scenarioName, sizeof g.scenarioName);
  j["position"] = g.scriptPosition;
  j["statement_start"] = g.statementStart;
  j["message_window"] = g.messageWindowShown;
  j["font"] = Json{{"face", FieldText(g.font.faceName, sizeof g.font.faceName)}, {"point_size", g.font.pointSize},
                   {"weight", g.font.nominalWeight}, {"char_pitch", g.font.charPitch},
                   {"line_pitch", g.font.linePitch}};
  j["scene"] = SceneJson(g);
  j["read"] = qvjson::ReadFlags(qv::g_persist);
  j["settings"] = qvjson::Settings(qv::g_persist);
  j["check_value"] = qv::g_persist.checkValue;
  j["sound"] = {{"wave_name", FieldText(g.waveName, sizeof g.waveName)}, {"wave_state", g.waveState},
                {"midi_name", FieldText(g.midiName, sizeof g.midiName)}, {"midi_state", g.midiState},
                {"cd_track", g.cdTrack}, {"cd_state", g.cdState},
                {"bgm_wave_name", FieldText(g.bgmWaveName, sizeof g.bgmWaveName)}, {"bgm_wave_state", g.bgmWaveState}};
  j["slots"] = qvjson::SlotsInUse(qv::g_persist);
  std::string text = j.dump(1, ' ', false, Json::error_handler_t::replace) + "\n";
  return platform::WriteHostFile(hostPath, text.data(), text.size());
}
