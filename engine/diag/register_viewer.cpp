#include "engine/diag/register_viewer.h"

#include <cstdio>

#include "engine/core/product.h"
#include "engine/save/records.h"
#include "engine/script/scenario.h"
#include "platform/clock.h"
#include "platform/dialog_host.h"

namespace qv {

namespace {

using platform::ControlKind;
using platform::ControlTemplate;

enum : int {
  kLabels = 1026, kLocals = 1027, kGlobals = 1028, kJump = 1056, kUnused = 1030, kFortune = 1088, kClose = 1031,
  kCloseCommand = 16,
  // the labels filled from the profile: the engine's own ids
  kTitle = 2001, kFortuneHeading = 2002, kSecondHeading = 2003,
};
constexpr uint32_t kListStyle = platform::kCtlBorder | platform::kCtlVScroll;

constexpr ControlTemplate kControls[] = {
    {ControlKind::kGroupBox, kTitle, nullptr, 7, 7, 145, 130, 0},
    {ControlKind::kListBox, kLabels, nullptr, 12, 19, 133, 95, kListStyle},
    {ControlKind::kButton, kJump, "全日本ジャンピニスト協会公認ジャンプ", 13, 118, 132, 14, 0},
    {ControlKind::kStatic, kFortuneHeading, nullptr, 7, 142, 346, 8, 0},
    {ControlKind::kStatic, kUnused, nullptr, 7, 152, 346, 11, platform::kCtlSunken},
    {ControlKind::kStatic, kSecondHeading, nullptr, 7, 168, 130, 8, 0},
    {ControlKind::kStatic, kFortune, nullptr, 7, 177, 346, 11, platform::kCtlSunken | platform::kCtlCentre},
    {ControlKind::kButton, kClose, "終了！（・∀・）ｲｲ!", 7, 201, 346, 25, 0},
    {ControlKind::kGroupBox, -1, "Localレジスタ", 151, 7, 101, 130, 0},
    {ControlKind::kListBox, kLocals, nullptr, 156, 19, 90, 109, kListStyle},
    {ControlKind::kGroupBox, -1, "Globalレジスタ", 251, 7, 101, 130, 0},
    {ControlKind::kListBox, kGlobals, nullptr, 255, 19, 92, 109, kListStyle},
};
const platform::DialogResource kViewer{112, "秘密の小部屋", "ＭＳ Ｐゴシック", 9, 360, 233, 0, kControls,
                                       std::size(kControls)};

void FillLists(platform::Dialog* d) {
  for (int i = 0; i < kLabelEntries && g_labels[i].name[0]; ++i) {
    char name[kLabelNameSize + 1];
    std::snprintf(name, sizeof name, "%.*s", kLabelNameSize, g_labels[i].name);
    platform::DialogListAdd(d, kLabels, name);
  }
  char line[64];
  platform::DialogListReset(d, kLocals);
  for (int i = 0; i < kLocalRegisters; ++i) {
    std::snprintf(line, sizeof line, "LocalReg%d = %d", i, g_game.I[i]);
    platform::DialogListAdd(d, kLocals, line);
  }
  platform::DialogListReset(d, kGlobals);
  for (int i = 0; i < kGlobalRegisters; ++i) {
    std::snprintf(line, sizeof line, "GlobalReg%d = %d", i, g_persist.G[i]);
    platform::DialogListAdd(d, kGlobals, line);
  }
}

// The selected label's position goes to the interpreter thread, which takes
// it before its next statement; a label that is gone gets the loader's message.
void Jump(platform::Dialog* d) {
  int selected = platform::DialogListSelection(d, kLabels);
  std::string name = platform::DialogListText(d, kLabels, selected);
  int32_t position;
  if (!name.empty() && FindLabel(name.c_str(), &position)) RequestScriptJump(position);
}

bool ViewerProcedure(platform::Dialog* d, platform::DialogMessage message, int id, int, void*) {
  switch (message) {
    case platform::DialogMessage::kInit:
      platform::DialogSetText(d, kTitle, g_profile.viewerTitle);
      platform::DialogSetText(d, kFortuneHeading, g_profile.fortuneHeading);
      platform::DialogSetText(d, kSecondHeading, g_profile.secondHeading);
      FillLists(d);
      platform::DialogSetText(d, kFortune, g_profile.fortunes[platform::Now() % kFortunes]);
      return true;
    case platform::DialogMessage::kTimer: return false;
    case platform::DialogMessage::kCommand:
      if (id == kJump) Jump(d);
      // Escape ends it too: the dialog has no close box of its own
      if (id == kJump || id == kClose || id == kCloseCommand || id == platform::kIdCancelCommand) {
        platform::EndDialog(d, 0);
        return true;
      }
      return false;
  }
  return false;
}

}  // namespace

const platform::DialogResource& RegisterViewerTemplate() { return kViewer; }

void RunRegisterViewer() { platform::DialogRun(kViewer, ViewerProcedure, nullptr); }

}  // namespace qv
