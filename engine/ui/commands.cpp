// The menu commands: a branch menu into a local register, and the config
// window and load dialog opened from the title screen.
#include "engine/ui/commands.h"

#include "engine/core/errorbox.h"
#include "engine/core/process.h"
#include "engine/script/command.h"
#include "engine/script/registers.h"
#include "engine/ui/branch_menu.h"
#include "engine/ui/system_dialog.h"

namespace qv {

namespace {

bool IsLocalRegisterReference(const char* token) { return token[0] == '@' && (token[1] == 'I' || token[1] == 'i'); }

// Runs the menu and stores its result, except after a load, which brought its own registers.
int SelectInto(int kind, const char* badArgument) {
  char token[kTokenSize];
  ArgRawLast(token);
  if (!IsLocalRegisterReference(token)) {
    ErrorBox(J(badArgument));
    return 1;
  }
  int result = BranchMenu(InterpreterWindow(), kind);
  if (result != kMenuGameLoaded) WriteIntRegister(ParseIntRegister(token), result);
  return 1;
}

int OpenAfterIgnoredArgument(int kind) {
  char ignored[kTokenSize];
  ArgRawLast(ignored);
  OpenSystemDialog(InterpreterWindow(), kind);
  return 1;
}

}  // namespace

int CmdScrRootSelect2() { return SelectInto(kMenuTexts, "ScrRootSelect2命令の第１引数が不正です"); }
int CmdScrRootSelect() { return SelectInto(kMenuPictures, "ScrRootSelect命令の第１引数が不正です"); }
int CmdScrConfigMenu() { return OpenAfterIgnoredArgument(kDialogConfig); }
int CmdScrLoadMenu() { return OpenAfterIgnoredArgument(kDialogLoad); }

}  // namespace qv
