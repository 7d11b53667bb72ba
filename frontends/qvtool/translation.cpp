#include "frontends/qvtool/translation.h"

#include <gettext-po.h>

#include <algorithm>
#include <cctype>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "engine/save/records.h"
#include "engine/script/command.h"
#include "engine/script/command_table.h"
#include "engine/script/scenario.h"
#include "engine/script/tokenizer.h"
#include "engine/text/layout.h"
#include "platform/codepage.h"
#include "platform/fs.h"

namespace qvtool {

namespace {

// What the engine keeps of each text (its buffers, less their NUL).
constexpr size_t kMessageBytes = qv::kTokenSize - 1;
constexpr size_t kChoiceBytes = sizeof(qv::ChoiceEntry::text) - 1;
constexpr size_t kSaveTextBytes = qv::kNameSize - 1;
constexpr size_t kVoiceSpeakerBytes = 255;
// The message window as the game starts it: the first font's pitches, lines
// of 24 cells, and the rows between the text's top and the screen's bottom.
constexpr int kCharPitch = 27, kLinePitch = 28, kCellsPerLine = 24;
constexpr int kWindowLines = (600 - qv::kTextCursorY) / kLinePitch;

// Text arguments of the commands, by command number and argument index.
struct TextArgument {
  int command, argument;
  TextKind kind;
  const char* name;
  size_t limit;
};
constexpr TextArgument kTextArguments[] = {
    {44, 13, TextKind::kChoice, "choice", kChoiceBytes},
    {48, 0, TextKind::kSaveText, "save text", kSaveTextBytes},
    {48, 1, TextKind::kSaveText, "save text", kSaveTextBytes},
    {48, 2, TextKind::kSaveText, "save text", kSaveTextBytes},
};

std::string Utf8(const std::string& sjis) { return platform::SjisToUtf8(sjis.data(), sjis.size()); }

bool IsStringRegister(const std::string& t) { return t.size() >= 2 && t[0] == '@' && (t[1] == 'C' || t[1] == 'c'); }

std::string Trimmed(const std::string& t) {
  size_t a = t.find_first_not_of(" \t"), b = t.find_last_not_of(" \t");
  return a == std::string::npos ? "" : t.substr(a, b - a + 1);
}

// Lines of the decompiled source: one per line feed before a position (a bare
// one too, which the source keeps), one per label at or before it.
class SourceLines {
 public:
  explicit SourceLines(const ScenarioFile& s) {
    for (size_t i = 0; i < s.text.size(); ++i)
      if (s.text[i] == '\n') lineEnds_.push_back(static_cast<int32_t>(i));
    const auto* entries = reinterpret_cast<const qv::LabelEntry*>(s.table.data());
    for (int i = 0; i < qv::kLabelEntries && entries[i].name[0] != 0; ++i) labels_.push_back(entries[i].position);
    std::sort(labels_.begin(), labels_.end());
  }
  int At(int32_t p) const {
    auto ends = std::lower_bound(lineEnds_.begin(), lineEnds_.end(), p) - lineEnds_.begin();
    auto labels = std::upper_bound(labels_.begin(), labels_.end(), p) - labels_.begin();
    return 1 + static_cast<int>(ends + labels);
  }

 private:
  std::vector<int32_t> lineEnds_, labels_;
};

// The interpreter's walk over a scenario's statements, collecting the texts.
class TextWalker {
 public:
  TextWalker(const ScenarioFile& s, std::vector<SceneText>* out) : s_(s), lines_(s), out_(out) {
    size_ = static_cast<int32_t>(s.text.size());
    while (size_ > 0 && s.text[size_ - 1] == 0) --size_;
  }

  void Run() {
    for (p_ = 0; p_ < size_;) {
      unsigned char c = static_cast<unsigned char>(s_.text[p_]);
      switch (c) {
        case '/': case ';': SkipPast('\r'); break;
        case '$': case '%': SkipToLineEnd(); break;
        case '!': case '&': Message(c == '!'); break;
        case '#': VoiceLine(); break;
        case 'G': case 'g': ++p_; Token('\n', '\r', 0); break;
        case 'W': case 'w': Token(',', 0, 0); break;
        case 0: case '\t': case '\n': case '\r': case ' ': case '{': case '}': ++p_; break;
        default: Numbered(); break;
      }
    }
  }

 private:
  int Token(int stop1, int stop2, int stop3, std::string* token = nullptr) {
    char buffer[qv::kTokenSize];
    int stop = qv::ReadToken(s_.text.data(), size_, &p_, buffer, stop1, stop2, stop3);
    if (token) *token = buffer;
    return stop;
  }
  void SkipPast(char c) {
    while (p_ < size_ && s_.text[p_] != c) ++p_;
    ++p_;
  }
  void SkipToLineEnd() {
    while (p_ < size_ && s_.text[p_] != '\r' && s_.text[p_] != '\n') ++p_;
  }

  // A text of [start, p_ - 1): the walk stands after its stop byte.
  void Add(TextKind kind, const std::string& context, int32_t start, const std::string& speaker,
           const std::string& note, size_t limit, const char* stops, bool autoBreak = false) {
    int32_t end = p_ - 1;
    if (end <= start) return;  // nothing to translate
    std::string sjis = s_.text.substr(start, end - start);
    out_->push_back({kind, s_.name, context, sjis, start, end, lines_.At(start), speaker, note, limit, stops, autoBreak});
  }

  std::string Counted(const char* what, int* counter) {
    return s_.name + ":" + what + " " + std::to_string(++*counter);
  }

  void Message(bool speakerMessage) {
    ++p_;
    std::string number;
    if (Token('"', '\'', 0, &number) < 0) return;
    int32_t start = p_;
    std::string text;
    if (Token('"', '\'', 0, &text) < 0) return;
    std::string speaker = pendingSpeaker_;
    int nameLength = 0;
    if (speakerMessage) {
      int entry = qv::DetectSpeakerName(text.c_str(), &nameLength);
      speaker = entry >= 0 ? Utf8(std::string(text, 0, nameLength)) : "";
    }
    pendingSpeaker_.clear();
    number = Trimmed(number);
    std::string context = s_.name + ":" + number;
    if (int seen = ++messageNumbers_[number]; seen > 1) context += "#" + std::to_string(seen);
    std::string note = "message " + number +
                       (speakerMessage ? " (\"!\": the engine breaks its lines after 24 cells)"
                                       : " (\"&\": shown on one line, unbroken)");
    Add(TextKind::kMessage, context, start, speaker, note, kMessageBytes, "\"'\r\n", speakerMessage);
  }

  void VoiceLine() {
    ++p_;
    int32_t start = p_;
    std::string name;
    int stop = Token('\r', '\n', '=', &name);
    if (stop < 0) return;
    pendingSpeaker_ = Utf8(name);
    Add(TextKind::kSpeaker, Counted("speaker", &speakers_), start, "",
        "the speaker's name of a voice line: the name plate of the next \"&\" message", kVoiceSpeakerBytes, "=\r\n");
    if (stop == 3) Token('\r', '\n', '=');
  }

  void Numbered() {
    std::string token;
    if (Token('(', '\r', ',', &token) != 1) return SkipToLineEnd();
    const qv::CommandEntry* command = qv::FindCommand(qv::ScriptAtoi(token.c_str()));
    if (!command) return SkipToLineEnd();
    const int count = static_cast<int>(std::strlen(command->signature));
    for (int i = 0; i < count; ++i) {
      bool last = i + 1 == count;
      int32_t start = p_;
      std::string arg;
      if (Token(last ? ')' : ',', 0, 0, &arg) < 0 || arg.find_first_of("\r\n") != std::string::npos) {
        p_ = start;
        return SkipToLineEnd();
      }
      if (IsStringRegister(arg)) continue;
      for (const TextArgument& t : kTextArguments) {
        if (t.command != command->number || t.argument != i) continue;
        std::string note = std::string(t.name) + " (command " + std::to_string(t.command) + " " + command->name +
                           ", argument " + std::to_string(i + 1) + ")";
        int* counter = t.kind == TextKind::kChoice ? &choices_ : &saveTexts_;
        // ")" in an earlier argument reads as the statement's end to anyone looking for it (qvtool check)
        Add(t.kind, Counted(t.name, counter), start, "", note, t.limit, last ? ")\r\n" : ",)\r\n");
      }
    }
  }

  const ScenarioFile& s_;
  SourceLines lines_;
  std::vector<SceneText>* out_;
  int32_t size_ = 0, p_ = 0;
  std::string pendingSpeaker_;
  std::map<std::string, int> messageNumbers_;
  int choices_ = 0, saveTexts_ = 0, speakers_ = 0;
};

// ---- PO reading ----

jmp_buf* g_fatal = nullptr;
std::vector<std::string>* g_readErrors = nullptr;

void RecordError(int severity, const char* file, size_t line, const char* text) {
  if (severity == PO_SEVERITY_WARNING) return;
  std::string where = file ? std::string(file) + ":" + (line != static_cast<size_t>(-1) ? std::to_string(line) + ": " : " ") : "";
  if (g_readErrors) g_readErrors->push_back(where + (text ? text : "unreadable"));
  if (severity == PO_SEVERITY_FATAL_ERROR && g_fatal) std::longjmp(*g_fatal, 1);  // the reader may not go on
}

void OnXError(int severity, po_message_t, const char* file, size_t line, size_t, int, const char* text) {
  RecordError(severity, file, line, text);
}
void OnXError2(int severity, po_message_t, const char* file, size_t line, size_t, int, const char* text, po_message_t,
               const char*, size_t, size_t, int, const char*) {
  RecordError(severity, file, line, text);
}
const po_xerror_handler kErrorHandler = {OnXError, OnXError2};

// A quoted PO string's content, its escapes undone (the two a context can hold and the usual ones).
std::string Unquoted(const std::string& line) {
  size_t a = line.find('"'), b = line.rfind('"');
  if (a == std::string::npos || b <= a) return "";
  std::string out;
  for (size_t i = a + 1; i < b; ++i) {
    if (line[i] != '\\' || i + 1 >= b) {
      out += line[i];
      continue;
    }
    char e = line[++i];
    out += e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e;
  }
  return out;
}

// The line of each entry's msgstr, by msgctxt: libgettextpo keeps no lines of its own.
std::map<std::string, int> MsgstrLines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t start = 0; start <= text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  std::map<std::string, int> out;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind("msgctxt ", 0) != 0) continue;
    std::string context = Unquoted(lines[i]);
    size_t j = i + 1;
    for (; j < lines.size() && !lines[j].empty() && lines[j][0] == '"'; ++j) context += Unquoted(lines[j]);
    while (j < lines.size() && lines[j].rfind("msgstr", 0) != 0) ++j;
    if (j < lines.size()) out.emplace(context, static_cast<int>(j + 1));
    i = j;
  }
  return out;
}

bool HeaderIsUtf8(const std::string& header) {
  size_t at = header.find("charset=");
  if (at == std::string::npos) return true;  // no charset: ASCII, a part of UTF-8
  std::string charset = header.substr(at + 8, header.find_first_of(" \n;", at + 8) - at - 8);
  std::transform(charset.begin(), charset.end(), charset.begin(), [](unsigned char c) { return std::toupper(c); });
  return charset == "UTF-8" || charset == "UTF8" || charset == "ASCII" || charset == "US-ASCII" || charset == "CHARSET";
}

// ---- checks of one translation ----

// One UTF-8 character at s: its length and code point, or 0 when malformed.
int Utf8Char(const unsigned char* s, size_t room, uint32_t* cp) {
  int n = s[0] < 0x80 ? 1 : (s[0] >> 5) == 6 ? 2 : (s[0] >> 4) == 14 ? 3 : (s[0] >> 3) == 30 ? 4 : 0;
  if (n == 0 || static_cast<size_t>(n) > room) return 0;
  *cp = n == 1 ? s[0] : s[0] & (0x7F >> n);
  for (int i = 1; i < n; ++i) {
    if ((s[i] & 0xC0) != 0x80) return 0;
    *cp = *cp << 6 | (s[i] & 0x3F);
  }
  return n;
}

std::string CodePointName(uint32_t cp) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "U+%04X", cp);
  return buffer;
}

// The translation in Shift-JIS, or "" and the refusal.
bool ToSjis(const std::string& utf8, std::string* sjis, std::string* refusal) {
  const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
  for (size_t i = 0; i < utf8.size();) {
    uint32_t cp = 0;
    int n = Utf8Char(s + i, utf8.size() - i, &cp);
    if (n == 0) {
      *refusal = "the translation is not UTF-8";
      return false;
    }
    std::string one = utf8.substr(i, n);
    std::string converted = platform::Utf8ToSjis(one.c_str());
    if (cp != '?' && converted == "?") {
      *refusal = "\"" + one + "\" (" + CodePointName(cp) + ") has no Shift-JIS form";
      return false;
    }
    *sjis += converted;
    i += n;
  }
  return true;
}

std::string Printable(char c) {
  switch (c) {
    case '\r': return "a carriage return";
    case '\n': return "a line end";
    default: return std::string("\"") + c + "\"";
  }
}

// Why the engine could not take this Shift-JIS text where the original stood, or "".
std::string Refusal(const SceneText& t, const std::string& sjis) {
  for (size_t i = 0; i < sjis.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(sjis[i]);
    if (qv::IsLeadByte(c)) {
      ++i;  // a second byte is never a stop
      continue;
    }
    if (c == 0) return "a NUL byte would end the text";
    if (std::strchr(t.stops, c))
      return Printable(static_cast<char>(c)) + " would end the text there" +
             (c == '\n' || c == '\r' ? " (the engine breaks the lines itself)" : "");
  }
  if (t.kind != TextKind::kMessage && IsStringRegister(sjis))
    return "the engine would read a text beginning with \"@C\" as a string register";
  if (sjis.size() > t.limit)
    return "the translation takes " + std::to_string(sjis.size()) + " bytes in Shift-JIS; the engine keeps " +
           std::to_string(t.limit) + " at most";
  return "";
}

// What would show badly when the engine lays the message out, or "".
std::vector<std::string> LayoutWarnings(const SceneText& t, const std::string& sjis) {
  std::vector<std::string> out;
  int nameLength = 0;
  bool named = t.autoBreak && qv::DetectSpeakerName(sjis.c_str(), &nameLength) >= 0;
  if (t.autoBreak && !t.speaker.empty() && !named)
    out.push_back("the name plate goes: no speaker of the profile begins the translation before its \"「\"");
  static qv::TextLayout layout;
  qv::PenSpec pen{qv::kTextCursorX, qv::kTextCursorY, kCharPitch, kLinePitch, t.autoBreak ? kCellsPerLine : 0};
  qv::LayoutText(t.autoBreak ? qv::kRoutineCharPutAnimeAutoRet : qv::kRoutineCharPutAnime,
                 sjis.c_str() + (named ? nameLength : 0), pen, &layout);
  int widest = 0, lines = 0;
  for (int i = 0; i < layout.cellCount; ++i) {
    const qv::TextCell& c = layout.cells[i];
    widest = std::max(widest, (c.x - qv::kTextCursorX) / kCharPitch + 1);
    lines = std::max(lines, (c.y - qv::kTextCursorY) / kLinePitch + 1);
    bool split = !qv::IsLeadByte(static_cast<unsigned char>(c.bytes[0])) && qv::IsLeadByte(static_cast<unsigned char>(c.bytes[1]));
    if (split) {
      out.push_back("a two-byte character falls on the second half of a cell and is drawn split (the engine takes "
                    "text two bytes a cell): add or remove one one-byte character before it");
      break;
    }
  }
  if (widest > kCellsPerLine)
    out.push_back("a line of " + std::to_string(widest) + " cells runs past the message window's " +
                  std::to_string(kCellsPerLine));
  if (lines > kWindowLines)
    out.push_back("the message takes " + std::to_string(lines) + " lines; the message window shows " +
                  std::to_string(kWindowLines));
  return out;
}

// gettext's reader, with a way out of a fatal error (its handler may not return).
po_file_t ReadGuarded(const char* path) {
  jmp_buf fatal;
  g_fatal = &fatal;
  if (setjmp(fatal) != 0) {
    g_fatal = nullptr;
    return nullptr;
  }
  po_file_t file = po_file_read(path, &kErrorHandler);
  g_fatal = nullptr;
  return file;
}

void ShiftLabels(std::string* table, int32_t from, int32_t delta) {
  auto* entries = reinterpret_cast<qv::LabelEntry*>(table->data());
  for (int i = 0; i < qv::kLabelEntries && entries[i].name[0] != 0; ++i)
    if (entries[i].position >= from) entries[i].position += delta;
}

}  // namespace

bool SplitScenarioFile(const std::string& name, const std::string& bytes, const char* scriptKey, ScenarioFile* out) {
  if (bytes.size() < static_cast<size_t>(qv::kLabelTableBytes)) return false;
  out->name = name;
  out->table = bytes.substr(0, qv::kLabelTableBytes);
  out->text = bytes.substr(qv::kLabelTableBytes);
  qv::ScrambleScriptText(reinterpret_cast<uint8_t*>(out->text.data()), static_cast<int32_t>(out->text.size()),
                         scriptKey);
  return true;
}

std::string LabelProblem(const ScenarioFile& s) {
  const auto* entries = reinterpret_cast<const qv::LabelEntry*>(s.table.data());
  for (int i = 0; i < qv::kLabelEntries && entries[i].name[0] != 0; ++i) {
    int32_t p = entries[i].position;
    bool startsLine = p == 0 || (p >= 2 && static_cast<size_t>(p) <= s.text.size() && s.text.compare(p - 2, 2, "\r\n") == 0);
    if (!startsLine)
      return "label " + Utf8(std::string(entries[i].name, strnlen(entries[i].name, qv::kLabelNameSize))) + " at " +
             std::to_string(p) + " does not start a line";
  }
  return "";
}

std::string JoinScenarioFile(const ScenarioFile& s, const char* scriptKey) {
  std::string text = s.text;
  qv::ScrambleScriptText(reinterpret_cast<uint8_t*>(text.data()), static_cast<int32_t>(text.size()), scriptKey);
  return s.table + text;
}

std::vector<SceneText> FindSceneTexts(const ScenarioFile& s) {
  std::vector<SceneText> out;
  TextWalker(s, &out).Run();
  return out;
}

bool ReadPoFile(const std::string& path, PoFile* out) {
  std::string bytes;
  if (!platform::ReadHostFile(path, &bytes)) {
    out->errors.push_back(path + ": cannot be read");
    return false;
  }
  g_readErrors = &out->errors;
  po_file_t file = ReadGuarded(path.c_str());
  g_readErrors = nullptr;
  if (!file) {
    if (out->errors.empty()) out->errors.push_back(path + ": not a PO file");
    return false;
  }
  std::map<std::string, int> lines = MsgstrLines(bytes);
  po_message_iterator_t it = po_message_iterator(file, nullptr);
  for (po_message_t m = po_next_message(it); m; m = po_next_message(it)) {
    if (po_message_is_obsolete(m) || po_message_msgid_plural(m)) {
      po_message_set_msgctxt(m, nullptr);  // not used; freed here like the others
      continue;
    }
    const char* context = po_message_msgctxt(m);
    if (!context) {
      if (po_message_msgid(m)[0] == 0) out->header = po_message_msgstr(m);
      continue;
    }
    PoEntry e;
    e.msgid = po_message_msgid(m);
    e.msgstr = po_message_msgstr(m);
    e.fuzzy = po_message_is_fuzzy(m) != 0;
    e.comments = po_message_comments(m);
    auto line = lines.find(context);
    e.line = line == lines.end() ? 0 : line->second;
    out->entries.emplace(context, std::move(e));
    po_message_set_msgctxt(m, nullptr);  // po_file_free forgets the contexts it read: freed here
  }
  po_message_iterator_free(it);
  po_file_free(file);
  if (!HeaderIsUtf8(out->header)) out->errors.push_back(path + ": the file's charset is not UTF-8");
  return out->errors.empty();
}

std::string PoEscape(const std::string& utf8) {
  std::string out;
  for (unsigned char c : utf8) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char octal[8];
          std::snprintf(octal, sizeof octal, "\\%03o", c);
          out += octal;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out;
}

namespace {

// keyword "text", or keyword "" and one line per "\n" when the text has line ends.
std::string PoString(const char* keyword, const std::string& utf8) {
  size_t inner = utf8.find('\n');
  if (inner == std::string::npos || inner + 1 == utf8.size()) return std::string(keyword) + " \"" + PoEscape(utf8) + "\"\n";
  std::string out = std::string(keyword) + " \"\"\n";
  for (size_t start = 0; start < utf8.size();) {
    size_t end = utf8.find('\n', start);
    end = end == std::string::npos ? utf8.size() : end + 1;
    out += "\"" + PoEscape(utf8.substr(start, end - start)) + "\"\n";
    start = end;
  }
  return out;
}

std::string Commented(const char* mark, const std::string& text) {
  std::string out;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    out += std::string(mark) + (end > start ? " " + text.substr(start, end - start) : "") + "\n";
    start = end + 1;
  }
  return out;
}

std::string DefaultHeader(const std::string& projectName, const std::string& language) {
  return "Project-Id-Version: " + projectName +
         "\n"
         "PO-Revision-Date: YEAR-MO-DA HO:MI+ZONE\n"
         "Last-Translator: FULL NAME <EMAIL@ADDRESS>\n"
         "Language-Team: LANGUAGE <LL@li.org>\n"
         "Language: " + language + "\n"
         "MIME-Version: 1.0\n"
         "Content-Type: text/plain; charset=UTF-8\n"
         "Content-Transfer-Encoding: 8bit\n"
         "X-Generator: qvtool text export\n";
}

}  // namespace

std::string WritePo(const std::vector<SceneText>& texts, const std::string& projectName, const std::string& language,
                   const PoFile* old, int* keptTranslations) {
  *keptTranslations = 0;
  std::string out = "# The texts of " + projectName + "'s scenarios, made by qvtool text export.\n";
  out += "msgid \"\"\n" + PoString("msgstr", old && !old->header.empty() ? old->header : DefaultHeader(projectName, language));
  for (const SceneText& t : texts) {
    std::string msgid = Utf8(t.sjis), msgstr;
    const PoEntry* before = nullptr;
    if (old) {
      auto it = old->entries.find(t.context);
      if (it != old->entries.end() && !it->second.msgstr.empty()) before = &it->second;
    }
    out += "\n";
    if (before) out += Commented("#", before->comments);
    if (!t.speaker.empty()) out += "#. speaker: " + t.speaker + "\n";
    out += "#. " + t.note + "\n";
    out += "#: " + t.file + ":" + std::to_string(t.sourceLine) + "\n";
    bool changed = before && before->msgid != msgid;
    if (before && (before->fuzzy || changed)) out += "#, fuzzy\n";
    if (changed) out += Commented("#|", PoString("msgid", before->msgid));
    out += PoString("msgctxt", t.context) + PoString("msgid", msgid) + PoString("msgstr", before ? before->msgstr : "");
    if (before) ++*keptTranslations;
  }
  return out;
}

int ApplyTranslations(const PoFile& po, ScenarioFile* s, std::vector<Problem>* errors, std::vector<Problem>* warnings) {
  struct Replacement {
    int32_t start, end;
    std::string sjis;
  };
  std::vector<Replacement> replacements;
  size_t errorsBefore = errors->size();
  for (const SceneText& t : FindSceneTexts(*s)) {
    auto it = po.entries.find(t.context);
    if (it == po.entries.end()) continue;
    const PoEntry& e = it->second;
    if (e.msgstr.empty() || e.fuzzy) continue;  // untranslated: the original stays
    if (e.msgid != Utf8(t.sjis)) {
      warnings->push_back({e.line, t.context + ": the original text changed since the export; the translation is not used"});
      continue;
    }
    std::string sjis, refusal;
    if (ToSjis(e.msgstr, &sjis, &refusal)) refusal = Refusal(t, sjis);
    if (!refusal.empty()) {
      errors->push_back({e.line, t.context + ": " + refusal});
      continue;
    }
    if (t.kind == TextKind::kMessage)
      for (const std::string& w : LayoutWarnings(t, sjis)) warnings->push_back({e.line, t.context + ": " + w});
    if (sjis != t.sjis) replacements.push_back({t.start, t.end, sjis});
  }
  if (errors->size() > errorsBefore) return 0;
  // from the end backwards, so that the earlier positions still hold
  for (auto r = replacements.rbegin(); r != replacements.rend(); ++r) {
    int32_t delta = static_cast<int32_t>(r->sjis.size()) - (r->end - r->start);
    s->text.replace(r->start, r->end - r->start, r->sjis);
    ShiftLabels(&s->table, r->end, delta);
  }
  return static_cast<int>(replacements.size());
}

}  // namespace qvtool
