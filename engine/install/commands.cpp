// The install commands: files, folders, the registry entries, the launcher
// entries, and starting the installed game or the uninstaller. Commands 93
// and 98 live in folder_browser.cpp and cd_drive.cpp.
#include "engine/install/commands.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/errorbox.h"
#include "engine/core/process.h"
#include "engine/core/window_messages.h"
#include "engine/install/cd_drive.h"
#include "engine/install/manifest.h"
#include "engine/install/progress.h"
#include "engine/install/shortcut.h"
#include "engine/script/command.h"
#include "engine/script/registers.h"
#include "platform/fs.h"
#include "platform/instance.h"
#include "platform/launch.h"
#include "platform/registry.h"
#include "platform/shell_folders.h"
#include "platform/sysinfo.h"
#include "platform/trace.h"
#include "platform/window.h"

namespace qv {

namespace {

constexpr const char* kMaker = "Vessa";
constexpr const char* kTitle = "Quorvane";
constexpr const char* kShellFoldersKey = "software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
constexpr const char* kUninstallerName = "QVUninst.exe";
constexpr uint32_t kUninstallerWaitMs = 1000;
constexpr uint32_t kInstFolderReadBytes = 255;

std::string WithBackslash(std::string path) {
  if (path.empty() || path.back() != '\\') path += '\\';
  return path;
}

std::string WindowsFolder() { return WithBackslash(platform::WindowsFolder()); }

std::string ProductKey() {
  char key[256];
  std::snprintf(key, sizeof key, "SOFTWARE\\%s\\%s", kMaker, kTitle);
  return key;
}

std::string UninstallKey() {
  char key[256];
  std::snprintf(key, sizeof key, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\%s", kTitle);
  return key;
}

// Two text arguments joined: a folder and a name in it.
std::string JoinedArguments() {
  char folder[kTokenSize], name[kTokenSize];
  ArgText(folder);
  ArgTextLast(name);
  return std::string(folder) + name;
}

int Fail(const char* utf8Message) {
  ErrorBox(J(utf8Message));
  return 0;
}

int CopyUninstaller(const std::string& destination) {
  std::string bytes;
  platform::CreateFolder(WindowsFolder().c_str());
  if (!platform::ReadWholeFile(kUninstallerName, &bytes)) return 0;
  const std::string host = platform::HostPath(destination.c_str());
  const bool existed = platform::HostFileExists(host);
  if (host.empty() || !platform::WriteHostFile(host, bytes.data(), bytes.size())) return 0;
  if (!existed) RecordInstalled(Installed::kFile, host);
  return 1;
}

int MakeFolderRecorded(const std::string& path) {
  if (!platform::CreateFolder(path.c_str())) return 0;
  RecordInstalledPath(Installed::kFolder, path.c_str());
  return 1;
}

int WriteProductKey(int32_t mode, const std::string& folder) {
  const std::string key = ProductKey();
  if (!platform::RegistryCreateKey(platform::kLocalMachine, key.c_str())) return Fail("キーが作成できませんでした");
  char modeText[16];
  std::snprintf(modeText, sizeof modeText, "%d", mode);
  if (!platform::RegistryWriteString(platform::kLocalMachine, key.c_str(), "InstMode", modeText))
    return Fail("InstMode:Valueが作成できませんでした");
  if (!platform::RegistryWriteString(platform::kLocalMachine, key.c_str(), "InstFolder", folder.c_str()))
    return Fail("InstFolder:Valueが作成できませんでした");
  return 1;
}

int WriteUninstallKey() {
  const std::string key = UninstallKey();
  const std::string uninstaller = WindowsFolder() + kUninstallerName;
  if (!platform::RegistryCreateKey(platform::kLocalMachine, key.c_str())) return Fail("キーが作成できませんでした");
  if (!platform::RegistryWriteString(platform::kLocalMachine, key.c_str(), "DisplayName", kTitle))
    return Fail("DisplayName:Valueが作成できませんでした");
  if (!platform::RegistryWriteString(platform::kLocalMachine, key.c_str(), "UninstallString", uninstaller.c_str()))
    return Fail("UninstallString:Valueが作成できませんでした");
  if (!CopyUninstaller(uninstaller)) return Fail("UninstallString:UNINSTALLEXEが作成できませんでした");
  return 1;
}

// The install-information file, so that the engine started without a game
// folder finds the installed game: its folder, then the mode as a token.
void WriteInstallInfo(int32_t mode, const std::string& folder) {
  char path[600];
  InstallInfoPath(path, sizeof path);
  const std::string host = platform::HostPath(path);
  if (host.empty()) return;
  char text[400];
  std::snprintf(text, sizeof text, "%sVessa\\QV\\\r\n%d \r\n", folder.c_str(), mode);
  const bool existed = platform::HostFileExists(host);
  platform::MakeHostFolders(host.substr(0, host.find_last_of('/')));
  if (platform::WriteHostFile(host, text, std::strlen(text)) && !existed) RecordInstalled(Installed::kFile, host);
}

// A Shell Folders value with its backslash; "" when it cannot be read.
std::string ShellFolder(const char* name) {
  char value[260];
  if (!platform::RegistryReadString(platform::kCurrentUser, kShellFoldersKey, name, value, sizeof value)) return "";
  return WithBackslash(value);
}

int MakeShortcuts(const std::string& folder) {
  platform::MapShellFolders();
  const std::string programs = ShellFolder("Programs");
  if (programs.empty()) return Fail("InstFolder:Valueが取得できませんでした");
  const std::string menu = programs + kMaker + "\\" + kTitle + "\\";
  MakeFolderRecorded(programs + kMaker + "\\");
  MakeFolderRecorded(menu);
  const std::string game = folder + "Vessa\\QV\\";
  const std::string program = game + "QV.exe";
  if (!CreateShortcut(program.c_str(), "", game.c_str(), 10, (menu + kTitle + ".lnk").c_str()))
    return Fail("スタートメニューにショートカットが作成できませんでした\n空き容量が足りないか、又はファイルが壊れています");
  const std::string windows = WindowsFolder();
  if (!CreateShortcut((windows + kUninstallerName).c_str(), "", windows.c_str(), 10,
                      (menu + kTitle + "UnInst.lnk").c_str()))
    return Fail("スタートアップメニューにアンインストールショートカットが作成できませんでした\n"
                "空き容量が足りないか、又はファイルが壊れています");
  if (!ConfirmBox(J("デスクトップ上にショートカットアイコンを作成しますか？"))) return 1;
  const std::string desktop = ShellFolder("Desktop");
  if (desktop.empty() ||
      !CreateShortcut(program.c_str(), "", game.c_str(), 10, (desktop + kTitle + ".lnk").c_str()))
    return Fail("デスクトップにショートカットが作成できませんでした\n空き容量が足りないか、又はファイルが壊れています");
  return 1;
}

// The uninstaller's wait: its 1,000 ms steps are cut so that the stop
// request is looked at as often as every other wait does.
int WaitForUninstaller(platform::ProgramHandle program) {
  for (;;) {
    int32_t code = platform::kStillActive;
    for (uint32_t waited = 0; waited < kUninstallerWaitMs && code == platform::kStillActive; waited += kStopCheckMs) {
      code = platform::WaitForProgram(program, kStopCheckMs);
      if (g_stopRequest.load() != 0) return 0;
    }
    if (code != platform::kStillActive) {
      platform::TraceEvent("install").Utf8("step", "uninstalled").Int("code", code);
      return 1;
    }
  }
}

int StartInstalledGame() {
  char folder[256];
  // the folder is read into 255 bytes, its terminator included
  if (!platform::RegistryReadString(platform::kLocalMachine, ProductKey().c_str(), "InstFolder", folder,
                                    kInstFolderReadBytes)) {
    ErrorBox(J("キーが取得できませんでした"));
    return 1;
  }
  const std::string game = std::string(folder) + "Vessa\\QV\\";
  const std::string program = game + "QV.exe";
  ErrorBox(program.c_str());
  // the new game takes the single-instance lock of its own installation at once
  platform::ReleaseSingleInstance();
  platform::StartProgram(TargetCommand(program.c_str()), platform::HostPath(game.c_str()));
  if (g_stopRequest.load() == 0) SendMainWindowMessage(platform::kMsgDestroy, 0, 0);
  return 0;
}

int RunUninstaller() {
  const std::string windows = WindowsFolder();
  const std::string program = windows + kUninstallerName;
  // the path is shown over the game's window; the window goes down once the uninstaller runs
  ErrorBox(program.c_str());
  const platform::ProgramHandle started =
      platform::StartProgram(TargetCommand(program.c_str()), platform::HostPath(windows.c_str()));
  SendMainWindowMessage(kMsgMinimize, 1, 0);
  int goOn = 1;
  if (started != platform::kNoProgram) goOn = WaitForUninstaller(started);
  SendMainWindowMessage(kMsgMinimize, 0, 0);
  return goOn;
}

}  // namespace

int CmdInstFileCopy() {
  char dstFolder[kTokenSize], dstFile[kTokenSize], srcFolder[kTokenSize], srcFile[kTokenSize], unused[kTokenSize];
  ArgText(dstFolder);
  ArgText(dstFile);
  ArgText(srcFolder);
  ArgText(srcFile);
  ArgRawLast(unused);
  return CopyWithProgress((std::string(dstFolder) + dstFile).c_str(), (std::string(srcFolder) + srcFile).c_str());
}

int CmdInstFileDelete() {
  platform::FileDelete(JoinedArguments().c_str());
  return 1;
}

int CmdInstProgressInit() {
  const int32_t pictures = ArgInt();
  const int32_t total = ArgIntLast();
  InitInstallProgress(pictures, total);
  return 1;
}

int CmdInstFolderMake() {
  MakeFolderRecorded(JoinedArguments());
  return 1;
}

int CmdInstFolderRemove() {
  platform::RemoveFolder(JoinedArguments().c_str());
  return 1;
}

int CmdInstRegistWrite() {
  const int32_t mode = ArgInt();
  char text[kTokenSize];
  const std::string folder = WithBackslash(ArgTextLast(text));
  RecordInstalledPath(Installed::kGameFolder, (folder + "Vessa\\QV\\").c_str());
  if (!WriteProductKey(mode, folder)) return 0;
  WriteInstallInfo(mode, folder);
  if (!WriteUninstallKey() || !MakeShortcuts(folder)) return 0;
  platform::TraceEvent("install").Utf8("step", "registered").Sjis("folder", folder.c_str());
  return 1;
}

int CmdInstExecute() {
  switch (ArgIntLast()) {
    case 0: return StartInstalledGame();
    case 1: return RunUninstaller();
    default: return 1;
  }
}

int CmdInstCheck() {
  char token[kTokenSize];
  ArgRawLast(token);
  char key[128];
  std::snprintf(key, sizeof key, "SOFTWARE\\%s\\QV\\", kMaker);
  WriteIntRegister(LocalRegisterNamedBy(token), platform::RegistryKeyExists(platform::kLocalMachine, key));
  return 1;
}

}  // namespace qv
