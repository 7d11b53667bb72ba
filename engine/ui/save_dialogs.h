// The save dialog (107, "Save Menu") and the load dialog (108, "Load Menu"):
// the twelve slots with their dates and descriptions, run modally on the
// interpreter thread.
#pragma once

namespace platform {
struct DialogResource;
}

namespace qv {

// Returns 0: the save dialog never loads a game.
int RunSaveDialog();
// Returns 255 after a slot was loaded (the game goes on from it), else 0.
int RunLoadDialog();

// The two templates (benchmarks and tests lay them out and draw them).
const platform::DialogResource& SaveDialogTemplate();
const platform::DialogResource& LoadDialogTemplate();

}  // namespace qv
