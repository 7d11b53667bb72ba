#include "engine/install/shortcut.h"

#include <cstring>

#include "engine/install/manifest.h"
#include "platform/codepage.h"
#include "platform/fs.h"
#include "platform/launch.h"
#include "platform/registry.h"
#include "platform/shell_folders.h"

namespace qv {

namespace {

bool EndsWithIgnoringCase(const std::string& text, const char* ending) {
  const size_t n = std::strlen(ending);
  if (text.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(text[text.size() - n + i])) !=
        std::tolower(static_cast<unsigned char>(ending[i])))
      return false;
  return true;
}

// The Windows path's last component and the rest (with its backslash).
void SplitLast(const std::string& path, std::string* folder, std::string* name) {
  size_t cut = 0;
  for (size_t i = 0; i < path.size(); ++i) {
    if (platform::IsSjisLead(static_cast<unsigned char>(path[i])) && i + 1 < path.size()) {
      ++i;
      continue;
    }
    if (path[i] == '\\' || path[i] == '/') cut = i + 1;
  }
  *folder = path.substr(0, cut);
  *name = path.substr(cut);
}

bool HasControlCharacter(const std::string& text) {
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7F) return true;
  return false;
}

// The game's own icon, when its folder holds one.
std::string GameIcon(const std::string& windowsFolder) {
  for (const char* name : {"icon.png", "qv.png", "icon.svg"}) {
    std::string host = platform::HostPath((windowsFolder + name).c_str());
    if (platform::HostFileExists(host)) return host;
  }
  return "";
}

}  // namespace

std::vector<std::string> TargetCommand(const char* windowsTarget) {
  std::string folder, name;
  SplitLast(windowsTarget, &folder, &name);
  const std::string engine = platform::EngineExecutable();
  if (EndsWithIgnoringCase(name, "uninst.exe")) return {engine, "--uninstall", "--registry", platform::RegistryFilePath()};
  std::string game = platform::HostPath(folder.c_str());
  while (game.size() > 1 && game.back() == '/') game.pop_back();
  return {engine, "--game", game};
}

// Every argument quoted: inside the quotes ", `, $ and \ take a backslash, and
// the value as a whole doubles its backslashes and its percent signs.
std::string QuoteExecArgument(const std::string& argument) {
  std::string quoted = "\"";
  for (char c : argument) {
    if (c == '"' || c == '`' || c == '$') quoted += std::string("\\\\") + c;
    else if (c == '\\') quoted += "\\\\\\\\";
    else if (c == '%') quoted += "%%";
    else quoted += c;
  }
  return quoted + "\"";
}

std::string EscapeEntryString(const std::string& value) {
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (c == '\\') out += "\\\\";
    else if (c == ' ' && i == 0) out += "\\s";
    else out += c;
  }
  return out;
}

int CreateShortcut(const char* target, const char* arguments, const char* workingFolder, int showCommand,
                   const char* linkPath) {
  (void)arguments;
  (void)showCommand;
  std::string link = linkPath;
  if (EndsWithIgnoringCase(link, ".lnk")) link.resize(link.size() - 4);
  std::string linkFolder, linkName;
  SplitLast(link, &linkFolder, &linkName);
  const std::string entryPath = platform::HostPath((link + ".desktop").c_str());
  const std::string name = platform::SjisToUtf8(linkName.c_str());
  std::string working = platform::HostPath(workingFolder);
  while (working.size() > 1 && working.back() == '/') working.pop_back();
  const std::vector<std::string> command = TargetCommand(target);
  if (entryPath.empty() || name.empty() || working.empty() || command.back().empty()) return 0;
  std::string exec;
  for (const std::string& a : command) {
    if (HasControlCharacter(a)) return 0;
    exec += (exec.empty() ? "" : " ") + QuoteExecArgument(a);
  }
  if (HasControlCharacter(name) || HasControlCharacter(working)) return 0;
  const bool uninstaller = command.size() > 1 && command[1] == "--uninstall";
  std::string entry = "[Desktop Entry]\nType=Application\nVersion=1.0\nName=" + EscapeEntryString(name) + "\n";
  entry += "Exec=" + exec + "\nPath=" + EscapeEntryString(working) + "\n";
  std::string folder, ignored;
  SplitLast(target, &folder, &ignored);
  if (std::string icon = GameIcon(folder); !icon.empty()) entry += "Icon=" + EscapeEntryString(icon) + "\n";
  // the uninstaller asks its questions on a terminal
  entry += uninstaller ? "Terminal=true\nCategories=Settings;\n" : "Terminal=false\nCategories=Game;\n";
  if (!platform::WriteHostFile(entryPath, entry.data(), entry.size())) return 0;
  // the desktop starts only launchers that are executable
  platform::SetHostFileMode(entryPath, 0755);
  RecordInstalled(Installed::kEntry, entryPath);
  return 1;
}

}  // namespace qv
