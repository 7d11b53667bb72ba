// qvtool scenario: compile a UTF-8 scenario source into a scenario file and
// back. Label lines are "::name"; see docs/script.md.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/process.h"
#include "engine/core/product.h"
#include "engine/script/compile.h"
#include "engine/script/scenario.h"
#include "engine/shell/profile.h"
#include "frontends/common/cli.h"
#include "frontends/qvtool/commands.h"
#include "platform/fs.h"

namespace {

using Converter = int (*)(const std::string&, std::string*, const char*, std::string*);

// Why compiling the decompiled source would not give the file back byte for
// byte (a file the compiler did not make), or "".
std::string RoundTripProblem(const std::string& file, const std::string& source, const char* key) {
  std::string again, error;
  if (!qv::CompileScenario(source, &again, key, &error)) return "the source does not compile: " + error;
  if (again == file) return "";
  size_t at = 0;
  while (at < file.size() && at < again.size() && file[at] == again[at]) ++at;
  if (at < static_cast<size_t>(qv::kLabelTableBytes))
    return "its label table is not in the compiler's form (labels in the order of the text, the rest zero-filled)";
  std::string text = file.substr(qv::kLabelTableBytes);
  qv::ScrambleScriptText(reinterpret_cast<uint8_t*>(text.data()), static_cast<int32_t>(text.size()), key);
  const size_t offset = at - qv::kLabelTableBytes;
  const char c = offset < text.size() ? text[offset] : 0;
  std::string where = "at text offset " + std::to_string(offset) + ": ";
  if (offset >= text.size() || (c == 0 && text.find_first_not_of('\0', offset) == std::string::npos)) {
    const size_t nuls = text.size() - (text.find_last_not_of('\0') + 1);
    return where + "the text ends with " + (nuls == 0 ? "no NUL byte" : std::to_string(nuls) + " NUL bytes") +
           "; the compiler writes one";
  }
  if (c == '\r' || c == '\n') return where + "a line end that is not CR LF; the compiler writes CR LF";
  return where + "bytes that do not convert to UTF-8 and back (not Shift-JIS, or a NUL inside the text)";
}

int Convert(Converter convert, const std::string& profile, const std::string& in, const std::string& out) {
  if (!LoadToolProfile("scenario", profile)) return 1;
  std::string input, output, error;
  if (!platform::ReadHostFile(in, &input)) {
    std::fprintf(stderr, "qvtool scenario: cannot read %s\n", in.c_str());
    return 1;
  }
  if (!convert(input, &output, qv::g_profile.scriptKey, &error)) {
    // a label off the start of a line is what a foreign script key gives
    const char* hint = error.find("does not start a line") != std::string::npos
                           ? " (is the profile's script_key this file's?)"
                           : "";
    std::fprintf(stderr, "qvtool scenario: %s: %s%s\n", in.c_str(), error.c_str(), hint);
    return 1;
  }
  if (!platform::WriteHostFile(out, output.data(), output.size())) {
    std::fprintf(stderr, "qvtool scenario: cannot write %s\n", out.c_str());
    return 1;
  }
  if (convert == qv::DecompileScenario) {
    std::string problem = RoundTripProblem(input, output, qv::g_profile.scriptKey);
    if (!problem.empty())
      std::fprintf(stderr, "qvtool scenario: warning: %s: compiled again, the source gives other bytes %s\n", in.c_str(),
                   problem.c_str());
  }
  return 0;
}

}  // namespace

int RunScenarioCommand(int argc, char** argv) {
  CLI::App app{"compile and decompile scenario files", "qvtool scenario"};
  app.require_subcommand(1);
  std::string profile, in, out;
  CLI::App* compile = app.add_subcommand("compile", "UTF-8 source (label lines \"::name\") to a scenario file");
  CLI::App* decompile = app.add_subcommand("decompile", "scenario file back to its UTF-8 source");
  for (CLI::App* sub : {compile, decompile}) {
    sub->add_option("--profile", profile, "the game profile holding the script key")->required();
    sub->add_option("input", in, "file to read")->required();
    sub->add_option("output", out, "file to write")->required();
  }
  if (int code = ParseCommandLine(app, argc, argv); code >= 0) return code;
  return Convert(compile->parsed() ? qv::CompileScenario : qv::DecompileScenario, profile, in, out);
}
