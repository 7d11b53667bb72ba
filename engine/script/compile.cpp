#include "engine/script/compile.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/script/scenario.h"
#include "platform/codepage.h"

namespace qv {

namespace {

constexpr char kLabelMark[] = "::";
constexpr size_t kLabelMarkLength = 2;
// A pack member holds the label table and at most this much text.
constexpr size_t kMaxText = kStagingSize - kLabelTableBytes;

struct SourceLine {
  std::string text;  // without its line end
  bool ended;        // followed by a line end
};

std::vector<SourceLine> SplitLines(const std::string& source) {
  std::vector<SourceLine> lines;
  size_t start = 0;
  while (start < source.size()) {
    size_t end = source.find('\n', start);
    bool ended = end != std::string::npos;
    std::string line = source.substr(start, ended ? end - start : std::string::npos);
    if (ended && !line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back({line, ended});
    start = ended ? end + 1 : source.size();
  }
  return lines;
}

bool IsLabelLine(const std::string& line) { return line.compare(0, kLabelMarkLength, kLabelMark) == 0; }

// Shift-JIS for a line; false when a character has no Shift-JIS form (the
// converter writes those as "?").
bool ToSjis(const std::string& utf8, std::string* sjis) {
  *sjis = platform::Utf8ToSjis(utf8.c_str());
  return std::count(sjis->begin(), sjis->end(), '?') == std::count(utf8.begin(), utf8.end(), '?');
}

std::string LineError(size_t lineNumber, const std::string& what) {
  return "line " + std::to_string(lineNumber) + ": " + what;
}

void Scramble(std::string* text, const char* key) {
  ScrambleScriptText(reinterpret_cast<uint8_t*>(text->data()), static_cast<int32_t>(text->size()), key);
}

}  // namespace

int CompileScenario(const std::string& utf8Source, std::string* outFileBytes, const char* scriptKey,
                    std::string* error) {
  std::string source = utf8Source.compare(0, 3, "\xEF\xBB\xBF") == 0 ? utf8Source.substr(3) : utf8Source;
  std::vector<LabelEntry> labels;
  std::string text;
  size_t lineNumber = 0;
  for (const SourceLine& line : SplitLines(source)) {
    ++lineNumber;
    std::string sjis;
    if (!ToSjis(line.text, &sjis)) {
      *error = LineError(lineNumber, "a character has no Shift-JIS form");
      return 0;
    }
    if (!IsLabelLine(line.text)) {
      text += sjis;
      if (line.ended) text += "\r\n";
      continue;
    }
    std::string name = sjis.substr(kLabelMarkLength);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
    if (name.empty() || name.size() >= static_cast<size_t>(kLabelNameSize)) {
      *error = LineError(lineNumber, "a label name needs 1 to 131 bytes of Shift-JIS");
      return 0;
    }
    if (labels.size() == static_cast<size_t>(kLabelEntries)) {
      *error = LineError(lineNumber, "more than 1000 labels");
      return 0;
    }
    LabelEntry entry{};
    std::memcpy(entry.name, name.data(), name.size());
    entry.position = static_cast<int32_t>(text.size());
    labels.push_back(entry);
  }
  text += '\0';  // a script never runs past its end
  if (text.size() > kMaxText) {
    *error =
        "the script text is " + std::to_string(text.size()) + " bytes; at most " + std::to_string(kMaxText) + " fit";
    return 0;
  }
  std::string table(kLabelTableBytes, '\0');
  if (!labels.empty()) std::memcpy(table.data(), labels.data(), labels.size() * sizeof(LabelEntry));
  Scramble(&text, scriptKey);
  *outFileBytes = table + text;
  return 1;
}

int DecompileScenario(const std::string& fileBytes, std::string* utf8Source, const char* scriptKey,
                      std::string* error) {
  if (fileBytes.size() < static_cast<size_t>(kLabelTableBytes)) {
    *error = "a scenario file holds at least the 136000-byte label table";
    return 0;
  }
  std::vector<LabelEntry> labels(kLabelEntries);
  std::memcpy(labels.data(), fileBytes.data(), kLabelTableBytes);
  std::string text = fileBytes.substr(kLabelTableBytes);
  Scramble(&text, scriptKey);
  while (!text.empty() && text.back() == '\0') text.pop_back();

  auto startsLine = [&](size_t p) { return p == 0 || (p >= 2 && text.compare(p - 2, 2, "\r\n") == 0); };
  std::vector<std::pair<size_t, std::string>> marks;  // position, label line
  for (const LabelEntry& e : labels) {
    if (e.name[0] == 0) break;
    std::string name(e.name, strnlen(e.name, kLabelNameSize));
    size_t p = static_cast<size_t>(e.position);
    if (e.position < 0 || p > text.size() || !startsLine(p)) {
      *error = "label " + platform::SjisToUtf8(name.c_str()) + " at offset " + std::to_string(e.position) +
               " does not start a line";
      return 0;
    }
    marks.push_back({p, kLabelMark + platform::SjisToUtf8(name.c_str()) + "\n"});
  }
  std::stable_sort(marks.begin(), marks.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

  std::string out;
  size_t next = 0;
  auto emitLabelsAt = [&](size_t p) {
    while (next < marks.size() && marks[next].first == p) out += marks[next++].second;
  };
  size_t start = 0;
  while (start < text.size()) {
    emitLabelsAt(start);
    size_t end = text.find("\r\n", start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (IsLabelLine(line)) {
      *error = "the text line at offset " + std::to_string(start) + " begins with \"::\" and would read as a label";
      return 0;
    }
    out += platform::SjisToUtf8(line.data(), line.size());
    if (end == std::string::npos) break;
    out += '\n';
    start = end + 2;
  }
  emitLabelsAt(text.size());
  *utf8Source = out;
  return 1;
}

}  // namespace qv
