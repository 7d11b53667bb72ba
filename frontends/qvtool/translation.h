// The texts a player reads in a scenario (messages, choice labels, save
// texts, voice-line speaker names), found by the interpreter's own statement
// walk, written out as a gettext PO file and put back from a translated one.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace qvtool {

enum class TextKind { kMessage, kChoice, kSaveText, kSpeaker };

// One text of a scenario: where its bytes lie in the unscrambled script text.
struct SceneText {
  TextKind kind;
  std::string file;       // the scenario's name
  std::string context;    // msgctxt: "SCENARIO:NUMBER" for messages, "SCENARIO:choice N" and so on
  std::string sjis;       // the text as the scenario holds it
  int32_t start, end;     // [start, end) in the script text
  int sourceLine;         // line of the decompiled source
  std::string speaker;    // UTF-8: the name plate's name, "" for none
  std::string note;       // what the text is, for the translator
  size_t limit;           // the most bytes of Shift-JIS the engine keeps
  const char* stops;      // bytes that would end the text early
  bool autoBreak;         // a "!" message: the engine breaks its lines after 24 cells
};

// A scenario file taken apart: its label table and its unscrambled text.
struct ScenarioFile {
  std::string name;   // the pack member or file name, UTF-8
  std::string table;  // the label table's bytes
  std::string text;   // the whole unscrambled text, its NULs at the end included
};

bool SplitScenarioFile(const std::string& name, const std::string& bytes, const char* scriptKey, ScenarioFile* out);
std::string JoinScenarioFile(const ScenarioFile& s, const char* scriptKey);
// Why the unscrambled text does not fit its label table (a label not at the
// start of a line: most often the profile's script key is not the game's), or "".
std::string LabelProblem(const ScenarioFile& s);

// Every text of the scenario, in the order of the script.
std::vector<SceneText> FindSceneTexts(const ScenarioFile& s);

// One entry of a PO file as libgettextpo read it.
struct PoEntry {
  std::string msgid, msgstr;
  bool fuzzy = false;
  int line = 0;  // the line of its msgstr in the file (0: unknown)
  std::string comments;  // the translator's own "# " comments
};

struct PoFile {
  std::string header;                       // the header entry's msgstr
  std::map<std::string, PoEntry> entries;   // by msgctxt; obsolete entries left out
  std::vector<std::string> errors;          // "FILE:LINE: message" from the reader
};

// Reads a PO file with libgettextpo. false when it could not be read or is
// not UTF-8 (errors says why).
bool ReadPoFile(const std::string& path, PoFile* out);

// A PO file of the texts: the header (kept from old when given, else one
// for language, "" for a template) and one
// entry per text; a translation in old of the same context is kept, marked
// fuzzy when the original text changed since.
std::string WritePo(const std::vector<SceneText>& texts, const std::string& projectName, const std::string& language,
                   const PoFile* old, int* keptTranslations);

// A string as a PO file writes it between its quotes.
std::string PoEscape(const std::string& utf8);

struct Problem {
  int line;  // in the PO file
  std::string message;
};

// Puts the translations of po into s: each translated, not fuzzy entry whose
// msgid is still the scenario's text replaces that text in Shift-JIS, and the
// labels after it move with it. Refusals go to errors (s then unchanged);
// what would show badly goes to warnings. Returns the texts replaced.
int ApplyTranslations(const PoFile& po, ScenarioFile* s, std::vector<Problem>* errors, std::vector<Problem>* warnings);

}  // namespace qvtool
