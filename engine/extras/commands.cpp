// The gallery commands: each runs its screen, then hands the result to the
// script as the command's argument says.
#include "engine/extras/commands.h"

#include "engine/core/errorbox.h"
#include "engine/core/process.h"
#include "engine/core/product.h"
#include "engine/extras/gallery.h"
#include "engine/extras/music_room.h"
#include "engine/extras/scene_menu.h"
#include "engine/script/command.h"
#include "engine/script/registers.h"

namespace qv {

namespace {

// The screen runs first, whatever the argument; a bad one drops its result.
int StoreInLocalRegister(int (*screen)(uint32_t), const char* badArgument) {
  char token[kTokenSize];
  ArgRawLast(token);
  const int result = screen(InterpreterWindow());
  const RegisterRef r = ParseIntRegister(token);
  if (r.kind != RegisterKind::kLocal) {
    ErrorBox(J(badArgument));
    return 1;
  }
  WriteIntRegister(r, result);
  return 1;
}

}  // namespace

int CmdExSceneMode() { return StoreInLocalRegister(RunSceneMenu, "ExSceneMode命令の第１引数が不正です"); }
int CmdExCgMode() { return StoreInLocalRegister(RunCgCategoryMenu, "ExCgMode命令の第１引数が不正です"); }

int CmdExMusicMode() {
  char ignored[kTokenSize];
  ArgRawLast(ignored);
  RunMusicRoom(InterpreterWindow());
  return 1;
}

// A category outside the catalogue is refused before any screen opens.
int CmdExCgGallery() {
  const int32_t category = ArgIntLast();
  if (category < 0 || category >= kCgCategories) {
    ErrorBox(J("ExCgGallery命令の第１引数が不正です"));
    return 1;
  }
  return RunCgGallery(InterpreterWindow(), category) == kScreenStopped ? 0 : 1;
}

}  // namespace qv
