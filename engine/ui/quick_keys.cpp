#include "engine/ui/quick_keys.h"

#include <memory>

#include "engine/core/errorbox.h"
#include "engine/core/input.h"
#include "engine/graphics/blink.h"
#include "engine/save/quick_save.h"
#include "engine/save/records.h"
#include "engine/ui/menu_buttons.h"
#include "engine/ui/restore.h"
#include "platform/clock.h"
#include "platform/trace.h"
#include "platform/window.h"

namespace qv {

namespace {

void QuickSave() {
  int ok = WriteQuickSave();
  platform::TraceEvent("quicksave").Int("ok", ok);
  if (ok)
    platform::ShowNotice("Quick saved");
  else
    ErrorBox(J("クイックセーブファイルが書き込めません"));
}

int QuickLoad(bool holdEyes) {
  auto state = std::make_unique<GameState>();
  if (!ReadQuickSave(state.get())) {
    platform::TraceEvent("quickload").Utf8("result", "none");
    platform::ShowNotice("No quick save yet");
    return 0;
  }
  if (holdEyes) SetBlinkEnabled(0);
  int agreed = ConfirmBox(J("クイックセーブした所から再開します\nよろしいですか？"));
  if (holdEyes) SetBlinkEnabled(1);
  if (!agreed) {
    platform::TraceEvent("quickload").Utf8("result", "cancel");
    return 0;
  }
  RestoreGameStateFrom(*state);
  g_game.playTimeOrigin = platform::Now();
  platform::TraceEvent("quickload").Utf8("result", "loaded");
  return 1;
}

}  // namespace

int HandleQuickKeys(bool holdEyes) {
  bool save = g_input.quickSave.exchange(0), load = g_input.quickLoad.exchange(0);
  if (!InNormalPlay()) return 0;
  if (save) QuickSave();
  return load ? QuickLoad(holdEyes) : 0;
}

}  // namespace qv
