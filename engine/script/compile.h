// Scenario sources for authors and tools: UTF-8 text in which a line
// "::name" marks a label; everything else is the script text itself.
// Compiled, the text is Shift-JIS with CR LF line ends, ends in a NUL, and
// follows the 136,000-byte label table XORed with the script key.
#pragma once
#include <string>

namespace qv {

// 1 and the scenario file's bytes, or 0 and a one-line reason in error.
int CompileScenario(const std::string& utf8Source, std::string* outFileBytes, const char* scriptKey,
                    std::string* error);

// The source back from a scenario file (LF line ends), or 0 and a reason:
// a label that does not start a line, or a text line that would read as a label.
int DecompileScenario(const std::string& fileBytes, std::string* utf8Source, const char* scriptKey, std::string* error);

}  // namespace qv
