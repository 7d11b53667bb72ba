#include "engine/ui/title_return.h"

#include "engine/core/errorbox.h"
#include "engine/save/records.h"
#include "engine/script/registers.h"
#include "engine/script/scenario.h"

namespace qv {

int AskReturnToTitle() {
  if (!ConfirmBox(J("タイトルへ戻ります\nよろしいですか？"))) return 0;
  LoadScenario("QV.dat");
  const char* label = g_globalWriteEnable == 1 ? "TITLE" : "SELECT-MEM";
  int32_t position = 0;
  if (FindLabel(label, &position)) g_game.scriptPosition = position;
  return 1;
}

}  // namespace qv
