// qvtool text: the texts of a game's scenarios out to a gettext PO file, and
// a translated PO file back into the scenarios (the scenario pack and the
// loose scenario files of Script/).
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/archive/pack.h"
#include "engine/core/product.h"
#include "engine/script/scenario.h"
#include "engine/shell/profile.h"
#include "frontends/common/cli.h"
#include "frontends/qvtool/commands.h"
#include "frontends/qvtool/translation.h"
#include "platform/codepage.h"
#include "platform/fs.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kPackBase = "Script/ScPack";
constexpr const char* kWrongKey = " (is the profile's script_key this game's? qvtool check says more)";

void Fail(const std::string& message) { std::fprintf(stderr, "qvtool text: %s\n", message.c_str()); }

// The game's scenarios: the scenario pack's members in index order, then the loose files.
struct Scenarios {
  bool packed = false;
  uint32_t seed = 0;
  std::vector<std::string> memberNames;  // Shift-JIS, as the index holds them
  std::vector<qvtool::ScenarioFile> files;
  size_t looseFrom = 0;  // files[looseFrom..] are loose files of Script/
};

bool ReadPack(const std::string& game, Scenarios* out) {
  std::string base = game + "/" + kPackBase;
  if (!fs::exists(base + ".idx")) return true;
  std::string index, data;
  auto record = std::make_unique<qv::PackRecord>();
  platform::MapDrive('G', game);
  qv::PackIndexCheck check = qv::ReadPackIndex("G:\\Script\\ScPack.idx", qv::g_profile.scrambleKey, record->index);
  if (check.result != qv::kIndexRead || !platform::ReadHostFile(base + ".idx", &index) ||
      !platform::ReadHostFile(base + ".pak", &data)) {
    Fail(base + ": the scenario pack does not open with this profile (qvtool check says why)");
    return false;
  }
  const auto* seed = reinterpret_cast<const uint8_t*>(index.data() + qv::kPackIndexBytes);
  out->seed = seed[0] | seed[1] << 8 | seed[2] << 16 | static_cast<uint32_t>(seed[3]) << 24;
  out->packed = true;
  for (const qv::PackEntry& e : record->index) {
    if (e.name[0] == 0) continue;
    std::string name = platform::SjisToUtf8(e.name);
    if (static_cast<uint64_t>(e.offset) + e.size > data.size()) {
      Fail(base + ".pak: member " + name + " reaches past the end of the data file");
      return false;
    }
    qvtool::ScenarioFile s;
    if (!qvtool::SplitScenarioFile(name, data.substr(e.offset, e.size), qv::g_profile.scriptKey, &s)) {
      Fail(base + ".pak: member " + name + " is no scenario (shorter than its label table)");
      return false;
    }
    if (std::string problem = qvtool::LabelProblem(s); !problem.empty()) {
      Fail(base + ".pak: member " + name + ": " + problem + kWrongKey);
      return false;
    }
    out->memberNames.push_back(e.name);
    out->files.push_back(std::move(s));
  }
  return true;
}

bool ReadScenarios(const std::string& game, Scenarios* out) {
  if (!ReadPack(game, out)) return false;
  out->looseFrom = out->files.size();
  std::vector<fs::path> loose;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(game + "/Script", ec)) {
    std::string name = entry.path().filename().string();
    if (entry.is_regular_file() && name.rfind("ScPack.", 0) != 0) loose.push_back(entry.path());
  }
  std::sort(loose.begin(), loose.end());
  for (const fs::path& path : loose) {
    std::string bytes;
    qvtool::ScenarioFile s;
    if (!platform::ReadHostFile(path.string(), &bytes) ||
        !qvtool::SplitScenarioFile("Script/" + path.filename().string(), bytes, qv::g_profile.scriptKey, &s))
      continue;  // not a scenario: the engine would not load it either
    if (std::string problem = qvtool::LabelProblem(s); !problem.empty()) {
      Fail(s.name + ": " + problem + kWrongKey);
      return false;
    }
    out->files.push_back(std::move(s));
  }
  if (out->files.empty()) {
    Fail(game + ": no scenarios (no Script/ScPack and no files in Script/)");
    return false;
  }
  return true;
}

void PrintReadErrors(const qvtool::PoFile& po) {
  for (const std::string& e : po.errors) std::fprintf(stderr, "%s\n", e.c_str());
}

int Export(const std::string& game, const std::string& poPath, const std::string& language) {
  Scenarios scenarios;
  if (!ReadScenarios(game, &scenarios)) return 1;
  qvtool::PoFile old;
  bool merge = fs::exists(poPath);
  if (merge && !qvtool::ReadPoFile(poPath, &old)) {
    PrintReadErrors(old);
    Fail(poPath + " exists and cannot be read as a PO file: its translations would be lost; nothing written");
    return 1;
  }
  std::vector<qvtool::SceneText> texts;
  for (const qvtool::ScenarioFile& s : scenarios.files) {
    std::vector<qvtool::SceneText> found = qvtool::FindSceneTexts(s);
    texts.insert(texts.end(), found.begin(), found.end());
  }
  if (texts.empty()) Fail("warning: the scenarios hold no texts" + std::string(kWrongKey));
  int kept = 0;
  std::string po = qvtool::WritePo(texts, platform::SjisToUtf8(qv::g_profile.title), language, merge ? &old : nullptr, &kept);
  std::string temporary = poPath + ".tmp";
  std::error_code ec;
  if (!platform::WriteHostFile(temporary, po.data(), po.size()) || (fs::rename(temporary, poPath, ec), ec)) {
    fs::remove(temporary, ec);
    Fail("cannot write " + poPath);
    return 1;
  }
  std::printf("%zu texts of %zu scenarios written to %s", texts.size(), scenarios.files.size(), poPath.c_str());
  if (merge) std::printf(" (%d translations kept from it)", kept);
  std::printf("\n");
  return 0;
}

void Print(const std::string& poPath, const char* kind, const qvtool::Problem& p) {
  std::fprintf(stderr, "%s:%d: %s%s\n", poPath.c_str(), p.line, kind, p.message.c_str());
}

// Replaces path with bytes through a temporary file beside it.
bool Replace(const fs::path& path, const std::string& bytes) {
  fs::path temporary = path.string() + ".tmp";
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  if (!platform::WriteHostFile(temporary.string(), bytes.data(), bytes.size())) return false;
  fs::rename(temporary, path, ec);
  return !ec;
}

bool WritePack(const std::string& out, const Scenarios& s, const std::vector<std::string>& bytes) {
  std::vector<qv::PackMember> members;
  for (size_t i = 0; i < s.looseFrom; ++i)
    members.push_back({s.memberNames[i].c_str(), reinterpret_cast<const uint8_t*>(bytes[i].data()),
                       static_cast<uint32_t>(bytes[i].size())});
  std::string base = out + "/" + kPackBase;
  std::error_code ec;
  fs::create_directories(fs::path(base).parent_path(), ec);
  if (!qv::PackWrite((base + ".idx.tmp").c_str(), (base + ".pak.tmp").c_str(), members.data(),
                     static_cast<int>(members.size()), s.seed, qv::g_profile.scrambleKey))
    return false;
  fs::rename(base + ".pak.tmp", base + ".pak", ec);
  if (!ec) fs::rename(base + ".idx.tmp", base + ".idx", ec);
  return !ec;
}

// A folder's path with its links and dots resolved, without a trailing separator.
fs::path Resolved(const std::string& folder) {
  std::error_code ec;
  fs::path p = fs::weakly_canonical(fs::absolute(folder), ec);
  return p.has_filename() ? p : p.parent_path();
}

// The game folder copied into out, files there already replaced.
bool CopyGame(const std::string& game, const std::string& out) {
  std::error_code ec;
  fs::path from = Resolved(game), to = Resolved(out);
  if (std::mismatch(from.begin(), from.end(), to.begin(), to.end()).first == from.end()) {
    Fail(out + " lies inside the game folder " + game + ": it would be copied into itself");
    return false;
  }
  fs::create_directories(out, ec);
  fs::copy(game, out, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
  if (ec) Fail("cannot copy " + game + " to " + out + ": " + ec.message());
  return !ec;
}

int Import(const std::string& game, const std::string& poPath, const std::string& outDir) {
  Scenarios scenarios;
  if (!ReadScenarios(game, &scenarios)) return 1;
  qvtool::PoFile po;
  if (!qvtool::ReadPoFile(poPath, &po)) {
    PrintReadErrors(po);
    return 1;
  }
  std::vector<qvtool::Problem> errors, warnings;
  std::vector<std::string> bytes;
  int replaced = 0;
  for (qvtool::ScenarioFile& s : scenarios.files) {
    replaced += qvtool::ApplyTranslations(po, &s, &errors, &warnings);
    size_t textSize = s.text.size();
    if (textSize > static_cast<size_t>(qv::kStagingSize - qv::kLabelTableBytes))
      errors.push_back({0, s.name + ": the translated scenario's text takes " + std::to_string(textSize) +
                               " bytes; the engine loads " +
                               std::to_string(qv::kStagingSize - qv::kLabelTableBytes) + " at most"});
    bytes.push_back(qvtool::JoinScenarioFile(s, qv::g_profile.scriptKey));
  }
  std::set<std::string> contexts;
  for (const qvtool::ScenarioFile& s : scenarios.files)
    for (const qvtool::SceneText& t : qvtool::FindSceneTexts(s)) contexts.insert(t.context);
  for (const auto& [context, entry] : po.entries)
    if (!entry.msgstr.empty() && !contexts.count(context))
      warnings.push_back({entry.line, context + ": no text of the game has this context; the translation is not used"});
  for (const qvtool::Problem& w : warnings) Print(poPath, "warning: ", w);
  for (const qvtool::Problem& e : errors) Print(poPath, "", e);
  if (!errors.empty()) {
    Fail(std::to_string(errors.size()) + " translation(s) refused; nothing written");
    return 1;
  }
  std::string out = outDir.empty() ? game : outDir;
  if (!outDir.empty() && Resolved(outDir) != Resolved(game) && !CopyGame(game, outDir)) return 1;
  if (scenarios.packed && !WritePack(out, scenarios, bytes)) {
    Fail("cannot write " + out + "/" + kPackBase + ".idx and .pak");
    return 1;
  }
  for (size_t i = scenarios.looseFrom; i < scenarios.files.size(); ++i) {
    if (!Replace(fs::path(out) / scenarios.files[i].name, bytes[i])) {
      Fail("cannot write " + out + "/" + scenarios.files[i].name);
      return 1;
    }
  }
  std::printf("%d texts translated, %zu warnings; the scenarios written to %s\n", replaced, warnings.size(),
              out.c_str());
  if (replaced > 0 && fs::exists(fs::path(out) / "QVSave.dat"))
    std::printf("note: %s/QVSave.dat holds games saved before: they resume at their old script positions\n",
                out.c_str());
  return 0;
}

}  // namespace

int RunTextCommand(int argc, char** argv) {
  CLI::App app{"export a game's texts to a PO file and import a translated one", "qvtool text"};
  app.require_subcommand(1);
  std::string profile, game, po, out, language;
  CLI::App* exportCmd = app.add_subcommand("export", "every message, choice label, save text and voice speaker to PO");
  CLI::App* importCmd = app.add_subcommand("import", "the translations of a PO file into the game's scenarios");
  for (CLI::App* sub : {exportCmd, importCmd}) {
    sub->add_option("--profile", profile, "the game profile holding the keys")->required();
    sub->add_option("GAME_DIR", game, "the game folder")->required()->check(CLI::ExistingDirectory);
    sub->add_option("PO_FILE", po, "the PO file")->required();
  }
  exportCmd->add_option("--language", language, "the header's language code (en, de...) for a new PO file");
  importCmd->add_option("-o,--output", out, "write the translated game to this folder (a copy of GAME_DIR)");
  if (int code = ParseCommandLine(app, argc, argv); code >= 0) return code;
  if (!LoadToolProfile("text", profile)) return 1;
  return exportCmd->parsed() ? Export(game, po, language) : Import(game, po, out);
}
