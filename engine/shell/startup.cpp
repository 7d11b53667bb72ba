#include "engine/shell/startup.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/errorbox.h"
#include "engine/core/input.h"
#include "engine/core/process.h"
#include "engine/graphics/blink.h"
#include "engine/graphics/surface.h"
#include "engine/media/channel.h"
#include "engine/save/persistent.h"
#include "engine/save/records.h"
#include "engine/script/scenario.h"
#include "engine/shell/bootstrap.h"
#include "engine/shell/main_window.h"
#include "engine/shell/player_setup.h"
#include "engine/shell/profile.h"
#include "engine/shell/window_hooks.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/fs.h"
#include "platform/headless/headless.h"
#include "platform/instance.h"
#include "platform/registry.h"
#include "platform/signals.h"
#include "platform/sysinfo.h"
#include "platform/trace.h"
#include "platform/window.h"

namespace qv {

namespace {

constexpr const char* kProductTitle = "Quorvane";
constexpr uint32_t kInstallInfoReadSize = 260;

void CopyText(char* out, size_t size, const char* text) { std::snprintf(out, size, "%s", text); }

// The media root always ends with a backslash.
void SetMediaRoot(const char* mediaRoot) {
  CopyText(g_paths.mediaRoot, sizeof g_paths.mediaRoot, mediaRoot);
  size_t n = std::strlen(g_paths.mediaRoot);
  if (n == 0 || g_paths.mediaRoot[n - 1] != '\\') CopyText(g_paths.mediaRoot + n, sizeof g_paths.mediaRoot - n, "\\");
}

// The original's box, then a hint for the player on stderr: the box names no way out.
void ReportNotInstalled() {
  ErrorBox(J("ゲームがインストールされていません"));
  std::fprintf(stderr, "qv: no installed game found; to play a game folder (CG/, Script/, WAVE/, "
                       "qv-profile.toml) run: qv --game DIR, or install it from its disc: qv --game DISC.iso "
                       "(or the disc's folder; make install-demo installs the demo)\n");
}

// Reads qv.ifo; returns 0 after the "not installed" box.
int ReadInstallInfo(InstallInfo* info) {
  int read = ReadInstallInfoFile(info);
  if (read == 1) return 1;
  ReportNotInstalled();
  if (read < 0) {
    char path[600];
    InstallInfoPath(path, sizeof path);
    platform::FileDelete(path);
  }
  return 0;
}

// The game folder named on the command line stands in for the installation.
void UseGameFolder() {
  char root[8];
  std::snprintf(root, sizeof root, "%c:\\", g_options.gameDrive);
  CopyText(g_paths.installRoot, sizeof g_paths.installRoot, root);
  CopyText(g_paths.gameFolder, sizeof g_paths.gameFolder, root);
  std::snprintf(g_paths.cgFolder, sizeof g_paths.cgFolder, "%sCG\\", root);
  std::snprintf(g_paths.scriptFolder, sizeof g_paths.scriptFolder, "%sScript\\", root);
  std::snprintf(g_paths.waveFolder, sizeof g_paths.waveFolder, "%sWAVE\\", root);
  SetMediaRoot(g_options.mediaRoot);
}

// A disc is never written: a game run from one keeps its save files in the
// player's folder beside the install-information file, one folder a disc
// label ("...\Vessa\QV\QVDEMO\"), made when missing.
void UseSaveFolderOffTheDisc() {
  if (platform::QueryDriveType(g_options.gameDrive) != platform::DriveType::kCdrom) return;
  std::string label;
  platform::QueryVolumeLabel(g_options.gameDrive, &label);
  for (size_t i = 0; i < label.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(label[i]);
    if (platform::IsSjisLead(c) && i + 1 < label.size())
      ++i;  // a two-byte character: its second byte may look like a separator
    else if (c < 0x20 || std::strchr("\\/:*?\"<>|", c))
      label[i] = '_';
  }
  if (label.empty() || label == "." || label == "..") label = "disc";
  char info[600];
  InstallInfoPath(info, sizeof info);
  std::string folder = std::string(info, std::strrchr(info, '\\') + 1) + "QV\\" + label + "\\";
  for (size_t at = folder.find('\\', 3); at != std::string::npos; at = folder.find('\\', at + 1))
    platform::CreateFolder(folder.substr(0, at).c_str());
  CopyText(g_paths.saveFolder, sizeof g_paths.saveFolder, folder.c_str());
}

// Reads the game profile; 0 after an error box that names the file and the problem.
int ReadGameProfile() {
  char windowsPath[600];
  std::snprintf(windowsPath, sizeof windowsPath, "%sqv-profile.toml", g_paths.gameFolder);
  char error[800];
  if (LoadGameProfile(windowsPath, error, sizeof error)) return 1;
  char text[1200];
  std::snprintf(text, sizeof text, "%s\n%s", J("ゲームプロファイルが読み込めませんでした"),
                platform::Utf8ToSjis(error).c_str());
  ErrorBox(text);
  return 0;
}

// Step 2 of the first pass: the display mode the saved setting asks for.
void StartDisplayMode() {
  int w = platform::ScreenWidth(), h = platform::ScreenHeight();
  if (w == 800 && h == 600) {
    SendMainWindowMessage(0x406, 0, 0);
    g_persist.displayMode = 0;
  } else if (g_persist.displayMode == 0 && w != 800 && h != 600) {
    SendMainWindowMessage(platform::kMsgUser, 0, 0);
  }
}

// A stop signal closes the window as the quit confirmation's OK does: the
// normal shutdown follows, the save file written.
bool TakeStopSignal() {
  static bool taken = false;
  if (taken || !platform::StopSignal()) return false;
  taken = true;
  platform::TraceEvent("signal").Int("signal", platform::StopSignal());
  g_endReason = "signal";
  MainWindowProc(kMainWindow, platform::kMsgDestroy, 0, 0);
  return true;
}

// One window message per pass.
MainLoopPass PumpOneMessage() {
  if (TakeStopSignal()) return kMessageDone;
  if (ServiceSentMessage()) {
    platform::NotifyWake();
    return kMessageDone;
  }
  platform::WindowMessage m;
  if (!platform::PeekWindowMessage(&m)) return kNothingDone;
  if (m.message == platform::kMsgQuit) {
    if (m.wparam == platform::kEndByScript) g_endReason = "script";
    if (m.wparam == platform::kEndByTimeout) g_endReason = "timeout";
    return kLoopEnds;
  }
  DispatchWindowMessage(m.message, m.wparam, m.lparam);
  // the timer comes only when no other message waits: nothing is left for the next pass
  return m.message == platform::kMsgTimer ? kNothingDone : kMessageDone;
}

constexpr uint32_t kPassMs = 10;

}  // namespace

// The stop signals are looked at every kStopCheckMs at the latest.
void RestAfterPass(MainLoopPass pass) {
  if (pass != kNothingDone || !platform::CanRestForMessages() || MediaNeedsPolling()) {
    platform::Sleep(kPassMs);
    return;
  }
  uint32_t rest = kStopCheckMs;
  if (BlinkerWouldStep() && !g_refreshSuspended.load()) rest = std::min(rest, platform::MsUntilWindowTimer());
  platform::RestForMessages(std::max(rest, kPassMs));
}

namespace {

// Under the simulated clock a pass that found nothing is followed by the
// passes that would find nothing too, slept through rather than run: up to
// the next message's time, a wake of the window since `seen` (a stop signal
// wakes it too), the pass at which the window's timer would act, and the
// next pass that samples the keyboard and media (the first more than 10 ms
// after lastPoll), unless this pass sampled them and the samples
// to come would change nothing before the media's next change: those are
// slept through too, and lastPoll is left where they would have left it.
// False: the pass rests as RestAfterPass says.
bool SleepThroughIdlePasses(MainLoopPass pass, uint64_t seen, uint32_t* lastPoll) {
  if (pass != kNothingDone || !platform::IsSimulatedClock()) return false;
  const uint32_t now = platform::Now();
  const uint32_t polls = *lastPoll == now ? MsUntilMediaPollActs() : platform::MsUntil(*lastPoll + 11);
  const uint32_t until = std::min(platform::MsUntilWindowInput(), polls);
  if (until <= kPassMs) return false;
  platform::SleepUntilWindowWoken(kPassMs, seen, until, platform::WindowTimerPassSleeps);
  for (uint32_t t = now + kPassMs; static_cast<int32_t>(platform::Now() - t) > 0; t += kPassMs)
    if (t - *lastPoll > 10) *lastPoll = t;
  return true;
}

// The keyboard table the interpreter reads, and the clicks a released button
// lets go; a sample that changed either wakes the waits.
void SampleKeyboard() {
  uint8_t before[256];
  for (int vk = 0; vk < 256; ++vk) before[vk] = platform::ReadKeyState(g_keyState, vk);
  const int32_t left = g_input.leftClick.load(), right = g_input.rightClick.load();
  platform::GetKeyboardState(g_keyState);
  if (g_keyState[platform::kVkLButton] == 0) ReleaseLeftClick();
  if (g_keyState[platform::kVkRButton] == 0) ReleaseRightClick();
  bool changed = left != g_input.leftClick.load() || right != g_input.rightClick.load();
  for (int vk = 0; vk < 256 && !changed; ++vk) changed = before[vk] != platform::ReadKeyState(g_keyState, vk);
  if (changed) platform::NotifyWake();
}

constexpr int kStarted = -1;

// The engine's start on the main loop's first pass: kStarted, or the exit
// code to end with at once.
int FirstPass() {
  LoadPersistentState(kMainWindow);
  StartDisplayMode();
  ResetMusicDevices(kMainWindow, g_paths.mediaRoot);
  if (!OpenSoundChannel(g_paths.waveFolder, "WavePack")) return 0;
  if (!EngineBootstrap(kMainWindow, g_paths.scriptFolder, "ScPack")) {
    // without its scripts the game is not installed (exit 0 would say another copy runs)
    return g_scriptPack.data == platform::kInvalidFile ? 1 : 0;
  }
  return kStarted;
}

// The second before anything else, cut short by a stop signal.
void StartupWait() {
  for (int waited = 0; waited < 1000 && !platform::StopSignal(); waited += 10) platform::Sleep(10);
}

int Exit(int code) {
  platform::TraceEvent("exit").Int("code", code);
  return code;
}

// started: the first pass ran, so the persistent state was loaded and is
// written back; a signal before it leaves the save file as it was.
void Shutdown(bool started) {
  g_mainLoopRunning = 0;
  CloseSoundChannel();
  CloseMusicDevices(kMainWindow);
  EngineShutdown();
  ReleaseGameSurfaces(kMainWindow);
  platform::RestoreDisplayMode();
  if (started) WritePersistentState();
  EndPlayerSettings();
}

}  // namespace

int ReadInstallInfoFile(InstallInfo* info) {
  char path[600];
  InstallInfoPath(path, sizeof path);
  platform::FileHandle file = platform::FileOpen(path, platform::kRead, platform::kOpenExisting);
  if (file == platform::kInvalidFile) return 0;
  char text[kInstallInfoReadSize + 1] = {};
  uint32_t read = 0;
  platform::FileRead(file, text, kInstallInfoReadSize, &read);
  platform::FileClose(file);
  if (read == 0) return -1;
  ParseInstallInfo(text, read, info);
  return 1;
}

void ParseInstallInfo(const char* text, size_t length, InstallInfo* out) {
  std::memset(out, 0, sizeof *out);
  size_t pos = 0, n = 0;
  while (pos < length && text[pos] != '\n' && text[pos] != '\0') {
    if (text[pos] != '"' && n < sizeof out->installRoot - 1) out->installRoot[n++] = text[pos];
    ++pos;
  }
  static const char kMarker[] = "vessa\\qv\\";
  const size_t markerLength = sizeof kMarker - 1;
  for (size_t start = n; start-- > 0;) {
    if (start + markerLength > n) continue;
    bool match = true;
    for (size_t k = 0; k < markerLength && match; ++k)
      match = std::tolower(static_cast<unsigned char>(out->installRoot[start + k])) == kMarker[k];
    if (match) {
      out->installRoot[start] = 0;
      break;
    }
  }
  // Digits gather into a token, a space tests it, anything else is skipped;
  // a token keeps at most 9 digits, further digits are dropped.
  char token[10] = {};
  int digits = 0;
  for (; pos < length; ++pos) {
    char c = text[pos];
    if (c >= '0' && c <= '9') {
      if (digits < 9) token[digits++] = c;
    } else if (c == ' ') {
      token[digits] = 0;
      if (digits > 0 && std::atoi(token) == 10) out->maximumInstall = 1;
      digits = 0;
    }
  }
}

void BuildDataFolders(const char* installRoot, int maximumInstall, const char* mediaRoot) {
  CopyText(g_paths.installRoot, sizeof g_paths.installRoot, installRoot);
  g_paths.maximumInstall = maximumInstall;
  SetMediaRoot(mediaRoot);
  std::snprintf(g_paths.gameFolder, sizeof g_paths.gameFolder, "%sVessa\\QV\\", installRoot);
  std::snprintf(g_paths.cgFolder, sizeof g_paths.cgFolder, "%sVessa\\QV\\CG\\", installRoot);
  std::snprintf(g_paths.scriptFolder, sizeof g_paths.scriptFolder, "%sVessa\\QV\\Script\\", installRoot);
  if (maximumInstall)
    std::snprintf(g_paths.waveFolder, sizeof g_paths.waveFolder, "%sVessa\\QV\\WAVE\\", installRoot);
  else
    std::snprintf(g_paths.waveFolder, sizeof g_paths.waveFolder, "%sQV\\QV\\WAVE\\", g_paths.mediaRoot);
}

// One copy per installation: the lock belongs to the working folder, where
// the save file lives, and a copy turned away says why on stderr.
int CheckSingleInstance(const char* name) {
  std::string why;
  if (platform::AcquireSingleInstance(name, platform::WorkingFolder(), &why)) return 1;
  std::fprintf(stderr, "qv: %s; this copy ends\n", why.c_str());
  return 0;
}

int CheckOsVersion() {
  const platform::OsVersion& v = platform::GetOsVersion();
  if (!v.available) return 1;
  switch (v.platformId) {
    case platform::kWin32s: WarningBox(J("Windows 3.1は動作保証外です！"), false); return 1;
    case platform::kWin95: g_paths.perUserFolder = 0; return 1;
    case platform::kWinNT:
      if (v.major == 5)
        g_paths.perUserFolder = 1;
      else
        WarningBox(J("Windows NTは動作保証外です！"), false);
      return 1;
    default: WarningBox(J("OSが判別できません！"), true); return 0;
  }
}

int IsNtProductType() {
  char value[128];
  if (!platform::RegistryReadString(platform::kLocalMachine, "SYSTEM\\CurrentControlSet\\Control\\ProductOptions",
                                    "ProductType", value, sizeof value))
    return 0;
  return std::strcmp(value, "WinNT") == 0 || std::strcmp(value, "ServerNT") == 0 ||
         std::strcmp(value, "LanmanNT") == 0;
}

int GetOsVersionText(char* out, size_t size) {
  const platform::OsVersion& v = platform::GetOsVersion();
  switch (v.platformId) {
    case platform::kWin32s: std::snprintf(out, size, "Windows3.1 + Win32s"); break;
    case platform::kWin95:
      std::snprintf(out, size, "%d.%02d.%d %s", (v.build >> 24) & 0xFF, (v.build >> 16) & 0xFF, v.build & 0xFFFF,
                    v.servicePack.c_str());
      break;
    case platform::kWinNT:
      std::snprintf(out, size, "%d.%d Build:%d %s", v.major, v.minor, v.build, v.servicePack.c_str());
      break;
    default: std::snprintf(out, size, "%s", J("取得できませんでした")); break;
  }
  return 0;
}

int RunEngine() {
  MarkMainThread();
  platform::RegisterMainThread();
  if (g_options.startupWait) StartupWait();
  CheckOsVersion();
  if (g_options.useGameFolder) {
    UseGameFolder();
    UseSaveFolderOffTheDisc();
  } else {
    InstallInfo info;
    if (!ReadInstallInfo(&info)) return Exit(1);
    BuildDataFolders(info.installRoot, info.maximumInstall, g_options.mediaRoot);
    const std::string host = platform::HostPath(g_paths.gameFolder);
    if (host.empty())
      platform::SetWorkingFolderOnDrive(g_paths.gameFolder);  // a game on a disc image
    else
      platform::SetWorkingFolder(host);
  }
  // the installation is known only now: the check that came first is scoped to it
  if (!CheckSingleInstance(kProductTitle)) return Exit(0);
  if (!ReadGameProfile()) return Exit(1);
  StartPlayerSettings();
  uint32_t window = CreateGameWindow(g_paths.cgFolder, "CgPack");
  if (!window) return Exit(1);  // the creator has said why; there is nothing to show the game in
  SetGameIcon();
  MainWindowProc(kMainWindow, platform::kMsgCreate, 0, 0);
  platform::ShowCursor(true);

  uint32_t lastPoll = platform::Now();
  g_mainLoopRunning = 1;
  bool firstPass = true;
  for (;;) {
    const uint64_t seen = platform::WindowWakeCount();
    const MainLoopPass pass = PumpOneMessage();
    if (pass == kLoopEnds) break;
    if (firstPass && !platform::StopSignal()) {
      int started = FirstPass();
      if (started != kStarted) return Exit(started);
      firstPass = false;
    }
    uint32_t now = platform::Now();
    if (now - lastPoll > 10) {
      lastPoll = now;
      SampleKeyboard();
      if (!PollMedia(kMainWindow)) {
        g_endReason = "media";
        break;
      }
    }
    if (!SleepThroughIdlePasses(firstPass ? kMessageDone : pass, seen, &lastPoll))
      RestAfterPass(firstPass ? kMessageDone : pass);
  }
  platform::TraceEvent("end").Utf8("reason", g_endReason ? g_endReason : "close");
  Shutdown(!firstPass);
  platform::UnregisterThisThread();
  return Exit(1);
}

}  // namespace qv
