// qvtool save: the save file as JSON, and small edits of globals and
// settings that the engine then loads.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/process.h"
#include "engine/core/product.h"
#include "engine/save/persistent.h"
#include "engine/save/records.h"
#include "engine/save/save_codec.h"
#include "engine/save/settings.h"
#include "engine/shell/profile.h"
#include "frontends/common/state_json.h"
#include "frontends/common/cli.h"
#include "frontends/qvtool/commands.h"
#include "platform/codepage.h"
#include "platform/fs.h"

namespace {

using qvjson::FieldText;
using qvjson::Json;
using qvjson::NonZeroInts;

Json StateJson(const qv::PersistentState& s, const std::vector<uint8_t>& file) {
  Json out;
  out["header"] = FieldText(reinterpret_cast<const char*>(file.data()), qv::kSaveHeaderSize);
  out["seed"] = file[qv::kSaveSeedOffset];
  out["check_value"] = s.checkValue;
  out["settings"] = qvjson::Settings(s);
  out["G"] = NonZeroInts(s.G, qv::kGlobalRegisters);
  out["read_flags"] = qvjson::ReadFlags(s);
  out["slots"] = qvjson::SlotsInUse(s);
  return out;
}

// A file unscrambled with another game's key reads as noise: its check value
// and its settings are then what the engine never writes.
void WarnOfStrangeValues(const std::string& path, const qv::PersistentState& state) {
  std::vector<std::string> strange;
  if (state.checkValue != qv::CheckValueOf(state))
    strange.push_back("the check value " + std::to_string(state.checkValue) + " is not its global registers' (" +
                      std::to_string(qv::CheckValueOf(state)) + ")");
  int settings = 0;
  for (int i = 0; i < qv::kSettingCount; ++i) settings += !qv::IsAllowedSettingValue(i, qv::GetSetting(state, i));
  if (settings > 0) strange.push_back(std::to_string(settings) + " settings hold values the config window never sets");
  if (strange.empty()) return;
  std::string text;
  for (const std::string& s : strange) text += (text.empty() ? "" : "; ") + s;
  std::fprintf(stderr, "qvtool save: warning: %s: %s%s\n", path.c_str(), text.c_str(),
               strange.size() > 1 ? ": is the profile's scramble_key this game's?" : "");
}

// Reads and unscrambles a save file; the raw bytes stay in file.
int ReadSaveFile(const std::string& path, std::vector<uint8_t>* file, qv::PersistentState* state) {
  std::string bytes;
  if (!platform::ReadHostFile(path, &bytes)) {
    std::fprintf(stderr, "qvtool save: cannot read %s\n", path.c_str());
    return 0;
  }
  file->assign(bytes.begin(), bytes.end());
  if (!qv::DecodeSaveFile(*file, qv::g_profile.scrambleKey, state, nullptr)) {
    std::fprintf(stderr, "qvtool save: %s is %zu bytes, not a save file (%u bytes)\n", path.c_str(), bytes.size(),
                 qv::kSaveFileSize);
    return 0;
  }
  WarnOfStrangeValues(path, *state);
  return 1;
}

// Writes beside the target first, then renames, so a failed write leaves the old file.
int WriteFileSafely(const std::string& path, const std::vector<uint8_t>& data) {
  std::string temp = path + ".tmp";
  std::error_code ec;
  if (!platform::WriteHostFile(temp, data.data(), data.size())) {
    std::fprintf(stderr, "qvtool save: cannot write %s\n", temp.c_str());
    std::filesystem::remove(temp, ec);
    return 0;
  }
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    std::fprintf(stderr, "qvtool save: cannot replace %s: %s\n", path.c_str(), ec.message().c_str());
    std::filesystem::remove(temp, ec);
    return 0;
  }
  return 1;
}

bool ParseInt32(const std::string& text, int32_t* out) {
  if (text.empty()) return false;
  size_t used = 0;
  long long v;
  try {
    v = std::stoll(text, &used, 10);
  } catch (const std::exception&) {
    return false;
  }
  if (used != text.size() || v < INT32_MIN || v > INT32_MAX) return false;
  *out = static_cast<int32_t>(v);
  return true;
}

bool SplitAssignment(const std::string& text, std::string* name, int32_t* value) {
  size_t eq = text.find('=');
  if (eq == std::string::npos) return false;
  *name = text.substr(0, eq);
  return ParseInt32(text.substr(eq + 1), value);
}

int ApplyGlobal(qv::PersistentState* s, const std::string& assignment) {
  std::string name;
  int32_t number, value;
  if (!SplitAssignment(assignment, &name, &value) || !ParseInt32(name, &number) || number < 0 ||
      number >= qv::kGlobalRegisters) {
    std::fprintf(stderr, "qvtool save: --set-global wants N=V with N 0..%d, got '%s'\n", qv::kGlobalRegisters - 1,
                 assignment.c_str());
    return 0;
  }
  s->G[number] = value;
  return 1;
}

int ApplySetting(qv::PersistentState* s, const std::string& assignment) {
  std::string name;
  int32_t value;
  if (!SplitAssignment(assignment, &name, &value)) {
    std::fprintf(stderr, "qvtool save: --set-setting wants NAME=V, got '%s'\n", assignment.c_str());
    return 0;
  }
  int index = qv::FindSetting(name.c_str());
  if (index < 0) {
    std::fprintf(stderr, "qvtool save: unknown setting '%s'; known:", name.c_str());
    for (const qv::SettingField& f : qv::kSettingFields) std::fprintf(stderr, " %s", f.name);
    std::fprintf(stderr, "\n");
    return 0;
  }
  if (!qv::IsAllowedSettingValue(index, value)) {
    const qv::SettingField& f = qv::kSettingFields[index];
    std::fprintf(stderr, "qvtool save: %s takes", f.name);
    for (int i = 0; i < f.allowedCount; ++i) std::fprintf(stderr, " %d", f.allowed[i]);
    std::fprintf(stderr, ", not %d\n", value);
    return 0;
  }
  qv::SetSetting(s, index, value);
  return 1;
}

int Dump(const std::string& profile, const std::string& path) {
  if (!LoadToolProfile("save", profile)) return 1;
  std::vector<uint8_t> file;
  auto state = std::make_unique<qv::PersistentState>();
  if (!ReadSaveFile(path, &file, state.get())) return 1;
  std::string text = StateJson(*state, file).dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
  std::fwrite(text.data(), 1, text.size(), stdout);
  return 0;
}

int Edit(const std::string& profile, const std::string& path, std::string output,
         const std::vector<std::string>& globals, const std::vector<std::string>& settings) {
  if (!LoadToolProfile("save", profile)) return 1;
  std::vector<uint8_t> file;
  auto state = std::make_unique<qv::PersistentState>();
  if (!ReadSaveFile(path, &file, state.get())) return 1;
  for (const std::string& g : globals)
    if (!ApplyGlobal(state.get(), g)) return 2;
  for (const std::string& s : settings)
    if (!ApplySetting(state.get(), s)) return 2;
  // as the engine does after a script stores a global
  if (!globals.empty()) state->checkValue = qv::CheckValueOf(*state);
  uint8_t seed = file[qv::kSaveSeedOffset];
  if (!WriteFileSafely(output.empty() ? path : output, qv::EncodeSaveFile(*state, seed, qv::g_profile.scrambleKey)))
    return 1;
  return 0;
}

}  // namespace

int RunSaveCommand(int argc, char** argv) {
  CLI::App app{"Dump and edit the save file (QVSave.dat).", "qvtool save"};
  app.require_subcommand(1);
  std::string profile, path, output;
  std::vector<std::string> globals, settings;

  CLI::App* dump = app.add_subcommand("dump", "print the unscrambled save file as JSON");
  dump->add_option("--profile", profile, "the game profile (qv-profile.toml) with the scramble key")->required();
  dump->add_option("FILE", path, "the save file")->required();

  CLI::App* edit = app.add_subcommand("edit", "change global registers or settings and write the file");
  edit->add_option("--profile", profile, "the game profile (qv-profile.toml) with the scramble key")->required();
  edit->add_option("FILE", path, "the save file")->required();
  edit->add_option("--set-global", globals, "set global register N to V (repeatable)")
      ->type_name("N=V")
      ->allow_extra_args(false);
  edit->add_option("--set-setting", settings, "set a setting by name (repeatable)")
      ->type_name("NAME=V")
      ->allow_extra_args(false);
  edit->add_option("-o,--output", output, "write here instead of replacing FILE");

  if (int code = ParseCommandLine(app, argc, argv); code >= 0) return code;
  if (dump->parsed()) return Dump(profile, path);
  if (globals.empty() && settings.empty()) {
    std::fprintf(stderr, "qvtool save edit: nothing to change (use --set-global or --set-setting)\n");
    return 2;
  }
  return Edit(profile, path, output, globals, settings);
}
