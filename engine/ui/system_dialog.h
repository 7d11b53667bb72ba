// The entry to the config window and the save and load dialogs, shared by
// the message wait, the branch menus and the commands that open them.
#pragma once
#include <cstdint>

namespace qv {

enum SystemDialogKind : int { kDialogConfig = 0, kDialogSave = 1, kDialogLoad = 2 };
constexpr int kDialogLoadedGame = 255;  // a saved game was loaded: the caller stops what it was doing
constexpr int kDialogNotMade = 254;     // the window could not be made

// Opens the dialog of kind on the interpreter thread and returns its result:
// kDialogLoadedGame after a load, otherwise 0.
int OpenSystemDialog(uint32_t window, int kind);

}  // namespace qv
