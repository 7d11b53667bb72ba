#include "engine/ui/config_window.h"

#include <cstdio>
#include <cstring>

#include "engine/core/errorbox.h"
#include "engine/core/input.h"
#include "engine/core/player_settings.h"
#include "engine/core/process.h"
#include "engine/core/product.h"
#include "engine/core/window_messages.h"
#include "engine/media/music.h"
#include "engine/save/player_settings_file.h"
#include "engine/save/records.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/dialog_host.h"
#include "platform/sysinfo.h"
#include "platform/window.h"

namespace qv {

namespace {

using platform::ControlKind;
using platform::ControlTemplate;
using platform::DialogResource;

enum : int {
  kOk = 1, kCancel = 2, kTab = 1001,
  kWindowed = 1023, kFullScreen = 1035, kEffectFine = 1003, kEffectNormal = 1004, kEffectNone = 1005,
  kSkipUnreadNo = 1006, kSkipUnreadYes = 1007, kStopAtChoices = 1008, kGoOnAfterChoices = 1009,
  kSpeedNormal = 1010, kSpeedFast = 1011, kSpeedInstant = 1012, kMusicOn = 1013, kMusicOff = 1015,
  kVoiceOn = 1016, kVoiceOff = 1017, kClearSaves = 1029,
  kHomePage = 1065, kInstallType = 1069, kOsVersion = 1070, kMemory = 1071, kInstallFolder = 1072,
  // the player's page, beyond the original's two
  kMusicVolume = 1201, kVoiceVolume = 1202, kMovieVolume = 1203, kAutoSpeed = 1204,
  kSize1x = 1211, kSize2x = 1212, kSizeWhole = 1213, kSizeFree = 1214,
  kScaleAuto = 1221, kScaleInteger = 1222, kScaleSharp = 1223, kScaleSmooth = 1224,
};
constexpr uint32_t kTimerMs = 50;
constexpr uint32_t kAfterCloseMs = 1000;
constexpr int kSlots = 12;
constexpr const char* kFace = "ＭＳ Ｐゴシック";

constexpr ControlTemplate kSystemPage[] = {
    {ControlKind::kGroupBox, -1, "画面表示", 4, 2, 127, 26, 0},
    {ControlKind::kRadio, kWindowed, "ウインドウ", 11, 13, 53, 10, platform::kCtlGroup},
    {ControlKind::kRadio, kFullScreen, "フルスクリーン", 65, 13, 62, 10, 0},
    {ControlKind::kGroupBox, -1, "画面効果", 4, 32, 127, 26, 0},
    {ControlKind::kRadio, kEffectFine, "綺麗", 11, 43, 35, 10, platform::kCtlGroup},
    {ControlKind::kRadio, kEffectNormal, "普通", 49, 43, 35, 10, 0},
    {ControlKind::kRadio, kEffectNone, "なし", 88, 43, 35, 10, 0},
    {ControlKind::kGroupBox, -1, "未読スキップ", 4, 62, 127, 26, 0},
    {ControlKind::kRadio, kSkipUnreadNo, "しない", 11, 73, 44, 10, platform::kCtlGroup},
    {ControlKind::kRadio, kSkipUnreadYes, "する", 65, 73, 44, 10, 0},
    {ControlKind::kGroupBox, -1, "スキップ設定", 4, 92, 127, 26, 0},
    {ControlKind::kRadio, kStopAtChoices, "選択肢で止まる", 11, 103, 56, 10, platform::kCtlGroup},
    {ControlKind::kRadio, kGoOnAfterChoices, "選択後も継続", 69, 103, 56, 10, 0},
    {ControlKind::kGroupBox, -1, "Message速度", 136, 2, 127, 26, 0},
    {ControlKind::kRadio, kSpeedNormal, "普通", 143, 13, 33, 10, platform::kCtlGroup},
    {ControlKind::kRadio, kSpeedFast, "速い", 178, 13, 33, 10, 0},
    {ControlKind::kRadio, kSpeedInstant, "瞬間表示", 213, 13, 46, 10, 0},
    {ControlKind::kGroupBox, -1, "BGM", 136, 32, 127, 26, 0},
    {ControlKind::kRadio, kMusicOn, "ON", 143, 43, 44, 10, platform::kCtlGroup},
    {ControlKind::kRadio, kMusicOff, "OFF", 197, 43, 44, 10, 0},
    {ControlKind::kGroupBox, -1, "音声", 136, 62, 127, 26, 0},
    {ControlKind::kRadio, kVoiceOn, "ON", 143, 73, 44, 10, platform::kCtlGroup},
    {ControlKind::kRadio, kVoiceOff, "OFF", 197, 73, 44, 10, 0},
    {ControlKind::kButton, kClearSaves, "セーブデータの初期化", 136, 100, 127, 16, 0},
};
const DialogResource kPage106{106, "", kFace, 9, 266, 122, 0, kSystemPage, std::size(kSystemPage)};
const DialogResource kPage113{113, "", kFace, 9, 266, 122, 0, kSystemPage, std::size(kSystemPage)};

constexpr ControlTemplate kInfoPage[] = {
    {ControlKind::kPicture, 110, nullptr, 5, 4, 84, 96, 0},
    {ControlKind::kStatic, -1, "Install Type", 97, 6, 56, 10, 0},
    {ControlKind::kStatic, kInstallType, nullptr, 155, 5, 107, 11, platform::kCtlSunken},
    {ControlKind::kStatic, -1, "OS Version", 97, 22, 56, 10, 0},
    {ControlKind::kStatic, kOsVersion, nullptr, 155, 21, 107, 11, platform::kCtlSunken},
    {ControlKind::kStatic, -1, "メモリ総量", 97, 38, 56, 10, 0},
    {ControlKind::kStatic, kMemory, nullptr, 155, 37, 107, 11, platform::kCtlSunken},
    {ControlKind::kStatic, -1, "Install Folder", 97, 54, 56, 10, 0},
    {ControlKind::kStatic, kInstallFolder, nullptr, 155, 53, 107, 11, platform::kCtlSunken},
    {ControlKind::kButton, kHomePage, "Go to Vessa HomePage", 155, 80, 107, 16, 0},
};
const DialogResource kPage109{109, "", kFace, 9, 266, 122, 0, kInfoPage, std::size(kInfoPage)};

// The player's own settings, kept in the settings file rather than the save file.
constexpr int kPlayerPageId = 130;
constexpr ControlTemplate kPlayerPage[] = {
    {ControlKind::kGroupBox, -1, "音量", 4, 2, 127, 60, 0},
    {ControlKind::kStatic, -1, "BGM", 10, 15, 46, 10, 0},
    {ControlKind::kTrackbar, kMusicVolume, nullptr, 56, 12, 72, 14, 0},
    {ControlKind::kStatic, -1, "音声・効果音", 10, 31, 46, 10, 0},
    {ControlKind::kTrackbar, kVoiceVolume, nullptr, 56, 28, 72, 14, 0},
    {ControlKind::kStatic, -1, "ムービー", 10, 47, 46, 10, 0},
    {ControlKind::kTrackbar, kMovieVolume, nullptr, 56, 44, 72, 14, 0},
    {ControlKind::kGroupBox, -1, "オート速度", 4, 66, 127, 32, 0},
    {ControlKind::kStatic, -1, "遅い", 10, 80, 20, 10, 0},
    {ControlKind::kTrackbar, kAutoSpeed, nullptr, 30, 77, 76, 14, 0},
    {ControlKind::kStatic, -1, "速い", 108, 80, 20, 10, 0},
    {ControlKind::kGroupBox, -1, "ウインドウサイズ", 136, 2, 127, 40, 0},
    {ControlKind::kRadio, kSize1x, "1倍", 143, 14, 56, 10, platform::kCtlGroup},
    {ControlKind::kRadio, kSize2x, "2倍", 201, 14, 56, 10, 0},
    {ControlKind::kRadio, kSizeWhole, "最大の整数倍", 143, 28, 56, 10, 0},
    {ControlKind::kRadio, kSizeFree, "自由", 201, 28, 56, 10, 0},
    {ControlKind::kGroupBox, -1, "フルスクリーン拡大", 136, 46, 127, 40, 0},
    {ControlKind::kRadio, kScaleAuto, "自動", 143, 58, 56, 10, platform::kCtlGroup},
    {ControlKind::kRadio, kScaleInteger, "整数倍", 201, 58, 56, 10, 0},
    {ControlKind::kRadio, kScaleSharp, "シャープ", 143, 72, 56, 10, 0},
    {ControlKind::kRadio, kScaleSmooth, "スムーズ", 201, 72, 56, 10, 0},
};
const DialogResource kPlayerPageResource{kPlayerPageId, "", kFace, 9, 266, 122, 0, kPlayerPage, std::size(kPlayerPage)};

struct Slider {
  int id;
  int PlayerSettings::*field;
};
constexpr Slider kSliders[] = {{kMusicVolume, &PlayerSettings::musicVolume},
                               {kVoiceVolume, &PlayerSettings::voiceVolume},
                               {kMovieVolume, &PlayerSettings::movieVolume},
                               {kAutoSpeed, &PlayerSettings::autoSpeed}};
struct SizeRadio {
  int id;
  platform::WindowScale size;
};
constexpr SizeRadio kSizeRadios[] = {{kSize1x, platform::WindowScale::k1x},
                                     {kSize2x, platform::WindowScale::k2x},
                                     {kSizeWhole, platform::WindowScale::kWhole},
                                     {kSizeFree, platform::WindowScale::kFree}};
struct ScaleRadio {
  int id;
  platform::ScaleFilter filter;
};
constexpr ScaleRadio kScaleRadios[] = {{kScaleAuto, platform::ScaleFilter::kAuto},
                                       {kScaleInteger, platform::ScaleFilter::kInteger},
                                       {kScaleSharp, platform::ScaleFilter::kSharp},
                                       {kScaleSmooth, platform::ScaleFilter::kSmooth}};

// The frame's units are the system font's (8 x 16 pixels): 500 x 354 on the screen.
constexpr ControlTemplate kFrame[] = {
    {ControlKind::kTab, kTab, nullptr, 0, 0, 247, 146, 0},
    {ControlKind::kButton, kOk, "OK", 135, 152, 52, 13, 0},
    {ControlKind::kButton, kCancel, "Cancel", 190, 152, 52, 13, 0},
};

struct Radio {
  int id;
  int32_t value;
};
struct Group {
  int32_t PersistentState::*field;
  Radio radios[3];
  int count;
};
// The groups stored as they are; the display mode and the music have rules of their own.
const Group kStoredGroups[] = {
    {&PersistentState::effectQuality, {{kEffectFine, 0}, {kEffectNormal, 1}, {kEffectNone, 2}}, 3},
    {&PersistentState::skipUnread, {{kSkipUnreadNo, 0}, {kSkipUnreadYes, 1}}, 2},
    {&PersistentState::skipPastChoices, {{kStopAtChoices, 0}, {kGoOnAfterChoices, 1}}, 2},
    {&PersistentState::messageSpeed, {{kSpeedNormal, 100}, {kSpeedFast, 50}, {kSpeedInstant, 0}}, 3},
    {&PersistentState::voiceOn, {{kVoiceOn, 1}, {kVoiceOff, 0}}, 2},
};

ConfigWindowHost g_host{};

struct Config {
  uint32_t window;
  bool locked;
};

void ShowSettings(platform::Dialog* d, const Config& c) {
  platform::DialogCheckRadio(d, g_persist.displayMode == 1 && !c.locked ? kWindowed : kFullScreen);
  if (c.locked) platform::DialogEnable(d, kWindowed, false);
  for (const Group& g : kStoredGroups)
    for (int i = 0; i < g.count; ++i)
      if (g_persist.*g.field == g.radios[i].value) platform::DialogCheckRadio(d, g.radios[i].id);
  if (g_persist.musicOn == 1) platform::DialogCheckRadio(d, kMusicOn);
  if (g_persist.musicOn == 0) platform::DialogCheckRadio(d, kMusicOff);
}

void ShowPlayerSettings(platform::Dialog* d) {
  PlayerSettings s = CurrentPlayerSettings();
  for (const Slider& k : kSliders) {
    platform::DialogTrackbarSetRange(d, k.id, 0, 100);
    platform::DialogTrackbarSetPos(d, k.id, s.*k.field);
  }
  for (const SizeRadio& r : kSizeRadios)
    if (r.size == s.windowSize) platform::DialogCheckRadio(d, r.id);
  for (const ScaleRadio& r : kScaleRadios)
    if (r.filter == s.fullScreenScaling) platform::DialogCheckRadio(d, r.id);
}

// OK: the player's page takes effect at once and goes to the settings file.
void ApplyPlayerSettingsPage(platform::Dialog* d) {
  PlayerSettings s = CurrentPlayerSettings();
  for (const Slider& k : kSliders) s.*k.field = platform::DialogTrackbarPos(d, k.id);
  for (const SizeRadio& r : kSizeRadios)
    if (platform::DialogIsChecked(d, r.id)) s.windowSize = r.size;
  for (const ScaleRadio& r : kScaleRadios)
    if (platform::DialogIsChecked(d, r.id)) s.fullScreenScaling = r.filter;
  ApplyPlayerSettings(s, true);
  StorePlayerSettings(s);
}

void ShowInfo(platform::Dialog* d) {
  InstallFacts facts{};
  int read = g_host.readInstallInfo ? g_host.readInstallInfo(&facts) : 0;
  if (read != 1) {
    ErrorBox(J("ゲームがインストールされていません"));  // the page keeps its empty values
  } else {
    char folder[300];
    ShortenInstallFolder(facts.installRoot, folder, sizeof folder);
    platform::DialogSetText(d, kInstallFolder, folder);
    platform::DialogSetText(d, kInstallType, facts.maximumInstall ? J("最大インストール") : J("通常インストール"));
  }
  char os[128] = "";
  if (g_host.osVersionText) g_host.osVersionText(os, sizeof os);
  platform::DialogSetText(d, kOsVersion, os);
  char memory[64];
  std::snprintf(memory, sizeof memory, "%dMByte", static_cast<int>(platform::TotalMemoryBytes() / (1024 * 1024)) + 1);
  platform::DialogSetText(d, kMemory, memory);
}

// OK: the System page's choices become the settings.
void Apply(platform::Dialog* d, const Config& c) {
  if (!c.locked) {
    if (platform::DialogIsChecked(d, kWindowed) && g_persist.displayMode != 1) {
      SendMainWindowMessage(kMsgToggleDisplay, 0, 0);
      g_persist.displayMode = 1;
    } else if (platform::DialogIsChecked(d, kFullScreen) && g_persist.displayMode != 0) {
      SendMainWindowMessage(kMsgToggleDisplay, 0, 0);
      g_persist.displayMode = 0;
    }
  }
  for (const Group& g : kStoredGroups)
    for (int i = 0; i < g.count; ++i)
      if (platform::DialogIsChecked(d, g.radios[i].id)) g_persist.*g.field = g.radios[i].value;
  if (platform::DialogIsChecked(d, kMusicOn)) {
    if (g_persist.musicOn == 0) PlayMidi(c.window, g_game.midiName, g_game.midiState);
    g_persist.musicOn = 1;
  } else if (platform::DialogIsChecked(d, kMusicOff)) {
    PlayMidi(c.window, "0", kMidiStopMode);  // the live state keeps its piece for ON
    g_persist.musicOn = 0;
  }
}

void ClearSaves() {
  if (!ConfirmBox(J("セーブデータを全て削除します\nよろしいですか？"))) return;
  for (int k = 0; k < kSlots; ++k) g_persist.records[k].inUse = 0;  // the file follows at its next write
}

bool ConfigProcedure(platform::Dialog* d, platform::DialogMessage message, int id, int, void* param) {
  Config& c = *static_cast<Config*>(param);
  switch (message) {
    case platform::DialogMessage::kInit:
      ShowSettings(d, c);
      ShowPlayerSettings(d);
      ShowInfo(d);
      platform::DialogSetTimer(d, kTimerMs);
      return true;
    case platform::DialogMessage::kTimer:
      if (platform::ReadKeyState(g_keyState, platform::kVkEscape) & 0x80) platform::EndDialog(d, 0);
      return true;
    case platform::DialogMessage::kCommand:
      switch (id) {
        case kOk:
          Apply(d, c);
          ApplyPlayerSettingsPage(d);
          platform::EndDialog(d, 0);
          return true;
        case kCancel: platform::EndDialog(d, 0); return true;
        case kClearSaves: ClearSaves(); return true;
        case kHomePage:
          if (g_profile.homePage[0]) platform::OpenWithDesktop(g_profile.homePage);
          return true;
        default: return false;
      }
  }
  return false;
}

}  // namespace

void SetConfigWindowHost(const ConfigWindowHost& host) { g_host = host; }

void ShortenInstallFolder(const char* installRoot, char* out, size_t size) {
  char folder[300];
  std::snprintf(folder, sizeof folder, "%s", installRoot);
  size_t n = std::strlen(folder);
  if (n == 0 || folder[n - 1] != '\\') std::snprintf(folder + n, sizeof folder - n, "\\");
  n = std::strlen(folder);
  if (n <= 20) {
    std::snprintf(out, size, "%sVESSA\\QV", folder);
    return;
  }
  // 17 bytes, one fewer where the 17th would split a two-byte character
  size_t keep = 0;
  while (keep < 17) {
    bool pair = (static_cast<unsigned char>(folder[keep]) >= 0x81 && static_cast<unsigned char>(folder[keep]) <= 0x9F) ||
                static_cast<unsigned char>(folder[keep]) >= 0xE0;
    if (pair && keep + 2 > 17) break;
    keep += pair ? 2 : 1;
  }
  std::snprintf(out, size, "%.*s%s\\VESSA\\QV", static_cast<int>(keep), folder, J("…"));
}

const DialogResource& ConfigWindowTemplate(bool displayLocked) {
  static const platform::TabPageTemplate pages[2][3] = {
      {{"System", &kPage106}, {"Info", &kPage109}, {"拡張設定", &kPlayerPageResource}},
      {{"System", &kPage113}, {"Info", &kPage109}, {"拡張設定", &kPlayerPageResource}}};
  static const DialogResource frames[2] = {
      {0, "System Config", "MS UI Gothic", 9, 247, 165, platform::kDlgCloseBox, kFrame, std::size(kFrame), 8, 16,
       (platform::kScreenWidth - 500) / 2, (platform::kScreenHeight - 400) / 2, pages[0], 3},
      {0, "System Config", "MS UI Gothic", 9, 247, 165, platform::kDlgCloseBox, kFrame, std::size(kFrame), 8, 16,
       (platform::kScreenWidth - 500) / 2, (platform::kScreenHeight - 400) / 2, pages[1], 3}};
  return frames[displayLocked ? 1 : 0];
}

int RunConfigWindow(uint32_t window) {
  Config c{window, g_host.displayLocked && g_host.displayLocked() == 1};
  platform::DialogRun(ConfigWindowTemplate(c.locked), ConfigProcedure, &c);
  SendMainWindowMessage(kMsgBringBack, 0, 0);  // the game window comes back as the window goes
  for (uint32_t waited = 0; waited < kAfterCloseMs && !g_stopRequest.load(); waited += 10) platform::Sleep(10);
  SendMainWindowMessage(kMsgBringBack, 0, 0);  // message 1039: the window has gone
  return 0;
}

}  // namespace qv
