// qvtool check: opens a game folder as the engine would and reports, as
// "file:line: message" (lines of the decompiled source), what the engine
// would stumble over: packs and members that do not open or decode,
// statements the interpreter rejects, labels and files that are not there,
// if-blocks without their end.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/archive/pack.h"
#include "engine/core/process.h"
#include "engine/core/product.h"
#include "engine/graphics/lzss.h"
#include "engine/media/channel.h"
#include "engine/media/wave.h"
#include "engine/save/records.h"
#include "engine/script/command.h"
#include "engine/script/command_table.h"
#include "engine/script/compile.h"
#include "engine/script/script_commands.h"
#include "engine/script/scenario.h"
#include "engine/script/tokenizer.h"
#include "engine/shell/profile.h"
#include "frontends/common/cli.h"
#include "frontends/qvtool/commands.h"
#include "frontends/qvtool/picture_check.h"
#include "platform/codepage.h"
#include "platform/fs.h"

namespace {

namespace fs = std::filesystem;

constexpr char kGameDrive = 'G';

struct Finding {
  std::string file;
  int line;  // 0: the file as a whole
  std::string message;
};

struct Findings {
  std::vector<Finding> list;
  void Add(const std::string& file, int line, const std::string& message) { list.push_back({file, line, message}); }
};

enum class PackKind { kPictures, kScenarios, kSounds };

struct Pack {
  Pack(const char* f, const char* b, PackKind k) : folder(f), base(b), kind(k) {}
  const char* folder;  // in the game folder
  const char* base;
  PackKind kind;
  bool present = false;
  std::unique_ptr<qv::PackRecord> record = std::make_unique<qv::PackRecord>();
  std::string dataPath;  // the data file, read member by member: a pack of pictures runs to hundreds of MB
  uint64_t dataSize = 0;
};

// The first n bytes of a file (all of it when shorter).
using Reader = std::function<std::string(uint64_t n)>;

std::string ReadPart(const std::string& path, uint64_t offset, uint64_t n) {
  std::ifstream in(path, std::ios::binary);
  std::string out(n, '\0');
  in.seekg(static_cast<std::streamoff>(offset));
  in.read(out.data(), static_cast<std::streamsize>(n));
  out.resize(in ? n : static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
  return out;
}

std::string Utf8(const std::string& sjis) { return platform::SjisToUtf8(sjis.data(), sjis.size()); }

bool EndsWithNoCase(const std::string& name, const char* suffix) {
  size_t n = std::strlen(suffix);
  if (name.size() < n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (std::tolower(static_cast<unsigned char>(name[name.size() - n + i])) != suffix[i]) return false;
  }
  return true;
}

// Why a member or loose file of size bytes would not decode as its kind, or "".
std::string DecodeProblem(PackKind kind, const std::string& name, uint64_t size, const Reader& read, bool loose) {
  if (kind == PackKind::kPictures) {
    const char* problem = nullptr;
    if (EndsWithNoCase(name, ".gr")) {
      if (size > qv::kLzssFileLimit) return "a GR file over 4,000,000 bytes";
      problem = LoaderProblem(GrToBmp(read(size)));
    } else if (EndsWithNoCase(name, ".bmp")) {
      problem = LoaderProblem(read(kBmpHeadersBytes), size);  // the headers and the size tell
    }  // the engine looks up pictures as .bmp and .gr only
    return problem ? std::string("the picture loader refuses it: ") + problem : "";
  }
  if (kind == PackKind::kSounds) {
    if (!EndsWithNoCase(name, ".wav")) return "";
    if (size > qv::kWaveBufferSize)
      return std::to_string(size) + " bytes, larger than the engine's 2,048,000-byte sound buffer: " +
             (loose ? "it is cut there" : "the engine refuses it");
    std::string bytes = read(size);
    std::vector<int16_t> pcm;
    if (!qv::DecodeWave(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &pcm))
      return "not a sound the engine can play";
    return "";
  }
  if (size < static_cast<uint64_t>(qv::kLabelTableBytes) || size > static_cast<uint64_t>(qv::kStagingSize))
    return "a scenario is 136,000 to 3,000,000 bytes, this one " + std::to_string(size);
  return "";
}

void OpenPack(const std::string& game, Pack* pack, Findings* out) {
  std::string base = std::string(pack->folder) + "/" + pack->base;
  std::string winBase = std::string(1, kGameDrive) + ":\\" + pack->folder + "\\" + pack->base;
  bool hasIndex = fs::exists(game + "/" + base + ".idx"), hasData = fs::exists(game + "/" + base + ".pak");
  if (!hasIndex && !hasData) return;  // no pack: the loose folder serves
  qv::PackIndexCheck check = qv::ReadPackIndex((winBase + ".idx").c_str(), qv::g_profile.scrambleKey,
                                               pack->record->index);
  switch (check.result) {
    case qv::kIndexRead: break;
    case qv::kIndexMissing: out->Add(base + ".idx", 0, "the pack index cannot be opened"); return;
    case qv::kIndexShort:
      out->Add(base + ".idx", 0, "the pack index is " + std::to_string(check.fileSize) + " bytes, not 280004");
      return;
    case qv::kIndexForeign:
      out->Add(base + ".idx", 0,
               "entry " + std::to_string(check.badEntry) + " has no valid name: the pack does not match the profile");
      return;
    default: out->Add(base + ".idx", 0, "no memory to read the index"); return;
  }
  pack->present = true;
  pack->dataPath = game + "/" + base + ".pak";
  std::error_code ec;
  pack->dataSize = fs::file_size(pack->dataPath, ec);
  if (ec || !std::ifstream(pack->dataPath, std::ios::binary)) {
    out->Add(base + ".pak", 0, "the pack's data file cannot be read");
    return;
  }
  for (int i = 0; i < qv::kPackEntries; ++i) {
    const qv::PackEntry& e = pack->record->index[i];
    if (e.name[0] == 0) continue;
    std::string name = Utf8(e.name);
    if (static_cast<uint64_t>(e.offset) + e.size > pack->dataSize) {
      out->Add(base + ".pak", 0, "member " + name + " reaches past the end of the data file");
      continue;
    }
    if (qv::PackFindEntry(pack->record.get(), e.name) != i) {
      out->Add(base + ".idx", 0, "member " + name + " is hidden by an earlier entry whose name begins with it");
    }
    const Reader read = [&](uint64_t n) { return ReadPart(pack->dataPath, e.offset, std::min<uint64_t>(n, e.size)); };
    std::string problem = DecodeProblem(pack->kind, e.name, e.size, read, false);
    if (!problem.empty()) out->Add(base + ".pak", 0, "member " + name + ": " + problem);
  }
}

// The loose pictures of CG and sounds of WAVE, decoded as the engine would.
void CheckLooseFiles(const std::string& game, Findings* out) {
  const struct {
    const char* folder;
    PackKind kind;
  } folders[] = {{"CG", PackKind::kPictures}, {"WAVE", PackKind::kSounds}};
  for (const auto& f : folders) {
    std::error_code ec;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(game + "/" + f.folder, ec))
      if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& path : files) {
      std::string name = path.filename().string();
      if (name.rfind("CgPack.", 0) == 0 || name.rfind("WavePack.", 0) == 0) continue;
      std::string where = std::string(f.folder) + "/" + name;
      std::error_code sizeError;
      const uint64_t size = fs::file_size(path, sizeError);
      if (sizeError || !std::ifstream(path, std::ios::binary)) {
        out->Add(where, 0, "cannot be read");
        continue;
      }
      const Reader read = [&](uint64_t n) { return ReadPart(path.string(), 0, std::min(n, size)); };
      std::string problem = DecodeProblem(f.kind, name, size, read, true);
      if (!problem.empty()) out->Add(where, 0, problem);
    }
  }
}

// A scenario as the engine loads it: its label table and unscrambled text.
struct Scenario {
  std::string file;  // as reported
  std::vector<std::string> labels;
  std::vector<int32_t> labelPositions;
  std::string text;  // Shift-JIS, without the NULs at its end
};

bool ReadScenario(const std::string& file, const std::string& bytes, Scenario* s, Findings* out) {
  s->file = file;
  if (bytes.size() < static_cast<size_t>(qv::kLabelTableBytes)) {
    out->Add(file, 0, "shorter than the 136000-byte label table");
    return false;
  }
  const auto* entries = reinterpret_cast<const qv::LabelEntry*>(bytes.data());
  for (int i = 0; i < qv::kLabelEntries && entries[i].name[0] != 0; ++i) {
    s->labels.emplace_back(entries[i].name, strnlen(entries[i].name, qv::kLabelNameSize));
    s->labelPositions.push_back(entries[i].position);
  }
  s->text = bytes.substr(qv::kLabelTableBytes);
  qv::ScrambleScriptText(reinterpret_cast<uint8_t*>(s->text.data()), static_cast<int32_t>(s->text.size()),
                         qv::g_profile.scriptKey);
  while (!s->text.empty() && s->text.back() == 0) s->text.pop_back();
  std::string source, error;
  if (!qv::DecompileScenario(bytes, &source, qv::g_profile.scriptKey, &error)) out->Add(file, 0, error);
  return true;
}

// The line of the decompiled source that holds text position p: one per line
// feed before it (a bare one too, which the source keeps), one per label at or before it.
int SourceLine(const Scenario& s, int32_t p) {
  int line = 1;
  for (int32_t i = 0; i < p && i < static_cast<int32_t>(s.text.size()); ++i) {
    if (s.text[i] == '\n') ++line;
  }
  for (int32_t q : s.labelPositions) {
    if (q >= 0 && q <= p) ++line;
  }
  return line;
}

// What the game folder holds, for the lookups of constant names.
struct Game {
  std::string folder;
  Pack packs[3] = {{"CG", "CgPack", PackKind::kPictures},
                   {"Script", "ScPack", PackKind::kScenarios},
                   {"WAVE", "WavePack", PackKind::kSounds}};
  std::map<std::string, Scenario> scenarios;  // by the name the pack or the folder gives

  Pack& pictures() { return packs[0]; }
  Pack& scripts() { return packs[1]; }
  Pack& sounds() { return packs[2]; }

  bool Loose(const std::string& windowsPath) {
    return platform::FileExists((std::string(1, kGameDrive) + ":\\" + windowsPath).c_str());
  }
  bool InPack(Pack& p, const std::string& member) { return p.present && qv::PackFindEntry(p.record.get(), member.c_str()) >= 0; }
  bool HasPicture(const std::string& name) {
    return InPack(pictures(), name + ".bmp") || InPack(pictures(), name + ".gr") || Loose("CG\\" + name + ".gr") ||
           Loose("CG\\" + name + ".bmp");
  }
  bool HasSound(const std::string& name) { return Loose("Wave\\" + name + ".wav") || InPack(sounds(), name + ".wav"); }
  // The scenario LoadScenario(name) would load, or nullptr.
  const Scenario* FindScenario(const std::string& name) {
    if (scripts().present) {
      int entry = qv::PackFindEntry(scripts().record.get(), name.c_str());
      if (entry >= 0) {
        auto it = scenarios.find(scripts().record->index[entry].name);
        return it == scenarios.end() ? nullptr : &it->second;
      }
    }
    auto it = scenarios.find("Script\\" + name);
    return it == scenarios.end() ? nullptr : &it->second;
  }
};

bool HasLabel(const Scenario& s, const std::string& label) {
  return std::find(s.labels.begin(), s.labels.end(), label) != s.labels.end();
}

bool IsNumber(const std::string& t) {
  size_t i = 0;
  while (i < t.size() && std::isspace(static_cast<unsigned char>(t[i]))) ++i;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  size_t digits = i;
  while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i;
  if (i == digits) return false;
  while (i < t.size() && std::isspace(static_cast<unsigned char>(t[i]))) ++i;
  return i == t.size();
}

// A register reference "@I5", "@G5" or "@C5": its problem, or "" (kind set to the letter).
std::string RegisterProblem(const std::string& t, char* kind) {
  *kind = 0;
  if (t.size() < 2 || t[0] != '@') return "not a register";
  char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(t[1])));
  if (letter != 'I' && letter != 'G' && letter != 'C') return "not a register";
  *kind = letter;
  std::string number = t.substr(2);
  if (!IsNumber(number)) return "register " + t + " has no number";
  int32_t n = qv::ScriptAtoi(number.c_str());
  int32_t limit = letter == 'C' ? qv::kStringRegisters : letter == 'I' ? qv::kLocalRegisters : qv::kGlobalRegisters;
  if (n < 0 || n >= limit)
    return "register " + t + " is out of range (@" + std::string(1, letter) + "0 to @" + std::string(1, letter) +
           std::to_string(limit - 1) + ")";
  return "";
}

// The problem of one argument for its signature letter, or "".
std::string ArgumentProblem(char letter, const std::string& t) {
  char kind = 0;
  switch (letter) {
    case 'n':
      if (!t.empty() && t[0] == '@') {
        std::string p = RegisterProblem(t, &kind);
        return kind == 'C' ? "a number is needed, not the string register " + t : p;
      }
      return IsNumber(t) ? "" : "\"" + Utf8(t) + "\" is not a number";
    case 'a':
      if (t == "@") return "";
      return ArgumentProblem('n', t);
    case 'r': {
      std::string p = RegisterProblem(t, &kind);
      return p == "not a register" ? "\"" + Utf8(t) + "\" is not a register" : p;
    }
    case 'c':
      return !t.empty() && std::strchr("+-*/%=!<>", t[0]) ? "" : "\"" + Utf8(t) + "\" is not an operator";
    case 't':
      if (t.size() >= 2 && t[0] == '@' && (t[1] == 'C' || t[1] == 'c')) return RegisterProblem(t, &kind);
      return "";
    default: return "";
  }
}

bool IsStringRegister(const std::string& t) { return t.size() >= 2 && t[0] == '@' && (t[1] == 'C' || t[1] == 'c'); }

// What the commands' handlers ask of an argument beyond its signature letter;
// anything else gets an error box (or, for the install commands, a wrong register).
struct ArgumentRule {
  int command, argument;  // argument counted from 0
  const char* registers;  // the register letters taken, or nullptr
  const char* operators;  // the operators taken, or nullptr
  int min, max;           // the range of a constant number (min > max: any)
};
constexpr ArgumentRule kArgumentRules[] = {
    {17, 0, nullptr, nullptr, 0, 1},
    {30, 1, nullptr, nullptr, 0, 2},
    {31, 1, nullptr, nullptr, 0, 2},
    {32, 0, "I", nullptr, 1, 0},
    {33, 1, nullptr, nullptr, 0, 2},
    {34, 0, "I", nullptr, 1, 0},
    {35, 1, nullptr, nullptr, 0, 2},
    {36, 0, "I", nullptr, 1, 0},
    {39, 0, "I", nullptr, 1, 0},
    {43, 0, "I", nullptr, 1, 0},
    {45, 0, nullptr, nullptr, 0, qv::kTimers - 1},
    {46, 0, nullptr, nullptr, 0, qv::kTimers - 1},
    {46, 1, "I", nullptr, 1, 0},
    {50, 0, "IG", nullptr, 1, 0},
    {50, 2, nullptr, "+-*/%", 1, 0},
    {51, 0, "C", nullptr, 1, 0},
    {52, 1, nullptr, "=!<>", 1, 0},
    {53, 0, "IG", nullptr, 1, 0},
    {54, 0, "IG", nullptr, 1, 0},
    {55, 0, "IG", nullptr, 1, 0},
    {56, 0, "I", nullptr, 1, 0},
    {57, 0, "IG", nullptr, 1, 0},
    {57, 1, "IG", nullptr, 1, 0},
    {79, 0, "I", nullptr, 1, 0},
    {86, 0, "I", nullptr, 1, 0},
    {89, 0, nullptr, nullptr, 0, qv::kCgCategories - 1},
    {93, 0, "I", nullptr, 1, 0},
    {98, 0, "I", nullptr, 1, 0},
    {98, 2, "I", nullptr, 1, 0},
    {100, 0, "I", nullptr, 1, 0},
};

std::string RegisterKinds(const char* letters) {
  std::string out;
  for (const char* l = letters; *l; ++l) {
    if (!out.empty()) out += " or ";
    out += std::string("@") + *l;
  }
  return out;
}

// The problem of argument i of the command beyond its signature, or "".
std::string RuleProblem(int command, int i, const std::string& t) {
  for (const ArgumentRule& r : kArgumentRules) {
    if (r.command != command || r.argument != i) continue;
    if (r.registers && t.size() >= 2 && t[0] == '@' &&
        !std::strchr(r.registers, std::toupper(static_cast<unsigned char>(t[1]))))
      return "takes " + RegisterKinds(r.registers) + ", not " + Utf8(t);
    if (r.operators && !t.empty() && !std::strchr(r.operators, t[0]))
      return "\"" + Utf8(t) + "\" is not one of the operators " + r.operators;
    if (r.min <= r.max && IsNumber(t)) {
      int32_t v = qv::ScriptAtoi(t.c_str());
      if (v < r.min || v > r.max)
        return std::to_string(v) + " is outside " + std::to_string(r.min) + " to " + std::to_string(r.max);
    }
  }
  return "";
}

class ScenarioChecker {
 public:
  ScenarioChecker(Game* game, const Scenario& s, Findings* out) : game_(game), s_(s), out_(out) {}

  void Run() {
    const int32_t size = static_cast<int32_t>(s_.text.size());
    for (p_ = 0; p_ < size;) {
      unsigned char c = static_cast<unsigned char>(s_.text[p_]);
      start_ = p_;
      switch (c) {
        case 0: Report("a NUL byte halts the script here"); ++p_; break;
        case '\t': case '\n': case '\r': case ' ': case '{': case '}': ++p_; break;
        case '/': case ';': SkipPast('\r'); break;
        case '$': case '%': SkipToLineEnd(); break;
        case '!': case '&': Message(); break;
        case '#': Voice(); break;
        case 'G': case 'g': Jump(); break;
        case 'W': case 'w': SoundLine(); break;
        default: Numbered(); break;
      }
    }
  }

 private:
  void Report(const std::string& message) { out_->Add(s_.file, SourceLine(s_, start_), message); }

  // The interpreter's token walk; returns the stop met (1-3) or -1.
  int Token(std::string* token, int stop1, int stop2, int stop3) {
    char buffer[qv::kTokenSize];
    int stop = qv::ReadToken(s_.text.data(), static_cast<int32_t>(s_.text.size()), &p_, buffer, stop1, stop2, stop3);
    *token = buffer;
    cut_ = stop < 0 && p_ < static_cast<int32_t>(s_.text.size());  // the token filled the engine's buffer
    return stop;
  }
  void SkipPast(char c) {
    while (p_ < static_cast<int32_t>(s_.text.size()) && s_.text[p_] != c) ++p_;
    ++p_;
  }
  void SkipToLineEnd() {
    while (p_ < static_cast<int32_t>(s_.text.size()) && s_.text[p_] != '\r' && s_.text[p_] != '\n') ++p_;
  }

  void Message() {
    ++p_;
    std::string number, text;
    if (Token(&number, '"', '\'', 0) < 0) return Report("a message without its opening quote");
    if (!IsNumber(number)) Report("the message number \"" + Utf8(number) + "\" is not a number");
    int stop = Token(&text, '"', '\'', 0);
    if (stop < 0 && cut_) {
      Report("a message of more than 4,095 bytes: the engine keeps 4,095 and reads the rest as statements");
      while (Token(&text, '"', '\'', 0) < 0 && cut_) continue;  // on to its closing quote
      return;
    }
    if (stop < 0) return Report("a message without its closing quote");
    if (text.find('\r') != std::string::npos) Report("a message runs over a line end: is its closing quote missing?");
  }

  void Voice() {
    ++p_;
    std::string name, voice;
    if (Token(&name, '\r', '\n', '=') != 3) return;
    Token(&voice, '\r', '\n', '=');
    if (!IsStringRegister(voice) && !game_->HasSound(voice)) Report("voice " + Utf8(voice) + ".wav is in no pack or folder");
  }

  void Jump() {
    ++p_;
    std::string label;
    Token(&label, '\n', '\r', 0);
    if (!IsStringRegister(label)) CheckLabel(&s_, label);
  }

  void SoundLine() {
    std::string name;
    if (Token(&name, ',', 0, 0) < 0) return Report("a sound line without its \",\"");
    if (!game_->HasSound(name)) Report("sound " + Utf8(name) + ".wav is in no pack or folder");
  }

  void CheckLabel(const Scenario* in, const std::string& label) {
    if (!HasLabel(*in, label)) Report("label " + Utf8(label) + " is not in " + in->file + "'s label table");
  }

  void Numbered() {
    std::string token;
    if (Token(&token, '(', '\r', ',') != 1) {
      Report("\"" + Utf8(token.substr(0, 40)) + "\" is no statement: a command needs \"(\" on its line");
      SkipToLineEnd();
      return;
    }
    const qv::CommandEntry* command = IsNumber(token) ? qv::FindCommand(qv::ScriptAtoi(token.c_str())) : nullptr;
    if (!command) {
      Report(IsNumber(token) ? "command " + Utf8(token) + " does not exist" : "\"" + Utf8(token) + "\" is not a command number");
      SkipToLineEnd();
      return;
    }
    std::vector<std::string> args;
    if (!Arguments(*command, &args)) return;
    CheckReferences(*command, args);
  }

  bool Arguments(const qv::CommandEntry& command, std::vector<std::string>* args) {
    const std::string name = command.name;
    const size_t count = std::strlen(command.signature);
    for (size_t i = 0; i < count; ++i) {
      bool last = i + 1 == count;
      std::string arg;
      int stop = Token(&arg, last ? ')' : ',', 0, 0);
      std::string where = name + " argument " + std::to_string(i + 1) + " of " + std::to_string(count);
      if (stop < 0 || arg.find('\r') != std::string::npos || arg.find('\n') != std::string::npos ||
          (!last && arg.find(')') != std::string::npos)) {
        Report(where + " is missing (" + name + " takes " + std::to_string(count) + ")");
        p_ = start_;
        SkipToLineEnd();
        return false;
      }
      char letter = command.signature[i];
      if (last && letter != 't' && letter != 'x' && arg.find(',') != std::string::npos) {
        Report(name + " takes " + std::to_string(count) + " arguments; more are given");
        return false;
      }
      std::string problem = ArgumentProblem(letter, arg);
      if (problem.empty()) problem = RuleProblem(command.number, static_cast<int>(i), arg);
      if (!problem.empty()) Report(where + ": " + problem);
      args->push_back(arg);
    }
    return true;
  }

  // Labels, scenarios and files named by constant arguments.
  void CheckReferences(const qv::CommandEntry& command, const std::vector<std::string>& a) {
    auto constant = [&](size_t i) { return i < a.size() && !IsStringRegister(a[i]) && !a[i].empty(); };
    auto mode = [&](size_t i) { return IsNumber(a[i]) ? qv::ScriptAtoi(a[i].c_str()) : -1; };
    switch (command.number) {
      case 0:
        if (constant(0) && !game_->HasPicture(a[0])) Report("picture " + Utf8(a[0]) + " is in no pack or folder");
        break;
      case 81:
      case 82:
        for (size_t i : {0u, 1u}) {
          if (constant(i) && !game_->HasPicture(a[i])) Report("picture " + Utf8(a[i]) + " is in no pack or folder");
        }
        break;
      case 30:
        if (constant(0) && (mode(1) == 0 || mode(1) == 1) && !game_->HasSound(a[0]))
          Report("sound " + Utf8(a[0]) + ".wav is in no pack or folder");
        break;
      case 33:
      case 35:
        if (constant(0) && (mode(1) == 0 || mode(1) == 1) && !game_->Loose(a[0]))
          Report(std::string(command.number == 33 ? "MIDI piece " : "music ") + Utf8(a[0]) + " is not in the game folder");
        break;
      case 61:
        if (constant(0) && !game_->Loose("WAVE\\" + a[0])) Report("movie " + Utf8(a[0]) + " is not in the WAVE folder");
        break;
      case 4:
        // a rule wipe (type 2) reads its rule picture; a missing one mixes everything at once
        if (mode(0) == 2 && constant(1) && !game_->HasPicture(a[1]))
          Report("rule picture " + Utf8(a[1]) + " is in no pack or folder");
        break;
      case 50:
        if (!a[2].empty() && (a[2][0] == '/' || a[2][0] == '%') && IsNumber(a[3]) && qv::ScriptAtoi(a[3].c_str()) == 0)
          Report("CalcRegInt divides by 0: the engine shows an error box");
        break;
      case 40:
      case 41:
        if (constant(0)) CheckLabel(&s_, a[0]);
        break;
      case 54:
      case 55: JumpIf(command.number == 55, a); break;
      case 52: IfBlock(); break;
      default: break;
    }
  }

  // Commands 54 and 55 load the named scenario when the register may and the value is not "0...".
  void JumpIf(bool alwaysMayLoad, const std::vector<std::string>& a) {
    bool local = a[0].size() >= 2 && a[0][0] == '@' && (a[0][1] == 'I' || a[0][1] == 'i');
    bool loads = (alwaysMayLoad || local) && !a[1].empty() && a[1][0] != '0';
    if (IsStringRegister(a[3])) return;
    if (!loads) return CheckLabel(&s_, a[3]);
    if (IsStringRegister(a[2])) return;
    const Scenario* target = game_->FindScenario(a[2]);
    if (!target) return Report("scenario " + Utf8(a[2]) + " is in no pack or folder");
    CheckLabel(target, a[3]);
  }

  // The skip of a false if(): brace counting up to the "}" that closes the block.
  void IfBlock() {
    int32_t q = p_;
    const int32_t size = static_cast<int32_t>(s_.text.size());
    while (q < size && std::strchr(" \t\r\n", s_.text[q])) ++q;
    if (q >= size || s_.text[q] != '{') return Report("if() is not followed by a block \"{\"");
    int depth = 0;
    while (q < size) {
      unsigned char c = static_cast<unsigned char>(s_.text[q]);
      q += qv::IsLeadByte(c) ? 2 : 1;
      if (c == '{') ++depth;
      if (c == '}' && --depth <= 0) return;
    }
    Report("the if() block has no closing \"}\"");
  }

  Game* game_;
  const Scenario& s_;
  Findings* out_;
  int32_t p_ = 0, start_ = 0;
  bool cut_ = false;
};

void ReadScenarios(Game* game, Findings* out) {
  Pack& pack = game->scripts();
  if (pack.present) {
    for (const qv::PackEntry& e : pack.record->index) {
      if (e.name[0] == 0 || static_cast<uint64_t>(e.offset) + e.size > pack.dataSize) continue;
      Scenario s;
      if (ReadScenario(Utf8(e.name), ReadPart(pack.dataPath, e.offset, e.size), &s, out))
        game->scenarios[e.name] = std::move(s);
    }
  }
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(game->folder + "/Script", ec)) {
    std::string name = entry.path().filename().string();
    if (!entry.is_regular_file() || name.rfind("ScPack.", 0) == 0) continue;
    std::string bytes;
    if (!platform::ReadHostFile(entry.path().string(), &bytes)) continue;
    Scenario s;
    if (ReadScenario("Script/" + name, bytes, &s, out))
      game->scenarios["Script\\" + platform::Utf8ToSjis(name.c_str())] = std::move(s);
  }
}

// What the engine needs to start at all: the scenario pack, the first
// scenario and the message window's pictures (the bootstrap's own list).
void CheckStartUp(Game* game, Findings* out) {
  const std::string pack = game->folder + "/Script/ScPack";
  if (!fs::exists(pack + ".idx") && !fs::exists(pack + ".pak"))
    out->Add("Script/ScPack", 0, "there is no scenario pack (ScPack.idx and .pak): the engine does not start without it");
  if (!game->FindScenario("QV.dat"))
    out->Add("QV.dat", 0, "the first scenario QV.dat is in no pack or folder: the game starts with it");
  for (const char* picture : {"RTWndA", "RTWndAM", "RTWndB", "RTWndBM", "RTWndP"}) {
    if (!game->HasPicture(picture))
      out->Add(std::string("CG/") + picture, 0,
               "the message window's picture " + std::string(picture) + " is in no pack or folder: the engine does not start without it");
  }
}

void Print(const Findings& f, bool json) {
  if (json) {
    nlohmann::json list = nlohmann::json::array();
    for (const Finding& x : f.list) list.push_back({{"file", x.file}, {"line", x.line}, {"message", x.message}});
    // a host file name need not be UTF-8 (one copied from a disc in Shift-JIS): shown with U+FFFD
    nlohmann::json report{{"findings", list}, {"count", f.list.size()}};
    std::printf("%s\n", report.dump(2, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
    return;
  }
  for (const Finding& x : f.list) {
    if (x.line > 0)
      std::printf("%s:%d: %s\n", x.file.c_str(), x.line, x.message.c_str());
    else
      std::printf("%s: %s\n", x.file.c_str(), x.message.c_str());
  }
}

}  // namespace

int RunCheckCommand(int argc, char** argv) {
  CLI::App app{"check a game folder for what the engine would stumble over", "qvtool check"};
  std::string profile, folder;
  bool json = false;
  app.add_option("--profile", profile, "the game profile holding the keys")->required();
  app.add_flag("--json", json, "print the findings as JSON");
  app.add_option("GAME_DIR", folder, "the game folder")->required();
  if (int code = ParseCommandLine(app, argc, argv); code >= 0) return code;
  if (!LoadToolProfile("check", profile)) return 2;
  if (!fs::is_directory(folder)) {
    std::fprintf(stderr, "qvtool check: %s is not a folder\n", folder.c_str());
    return 2;
  }
  Game game;
  game.folder = fs::absolute(folder).string();
  platform::MapDrive(kGameDrive, game.folder);
  platform::SetWorkingFolder(game.folder);
  Findings findings;
  for (Pack& p : game.packs) OpenPack(game.folder, &p, &findings);
  CheckLooseFiles(game.folder, &findings);
  ReadScenarios(&game, &findings);
  CheckStartUp(&game, &findings);
  for (const auto& [name, scenario] : game.scenarios) ScenarioChecker(&game, scenario, &findings).Run();
  std::stable_sort(findings.list.begin(), findings.list.end(), [](const Finding& a, const Finding& b) {
    return a.file != b.file ? a.file < b.file : a.line < b.line;
  });
  Print(findings, json);
  return findings.list.empty() ? 0 : 1;
}
