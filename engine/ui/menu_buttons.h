// The in-game menu's buttons on the right of the message window, shared by
// the message wait and the branch menus: the work pictures they are drawn
// from, the highlight under the pointer, clicks, and the help pictures that
// appear when the pointer rests on a button.
#pragma once
#include <cstdint>

#include "engine/graphics/surface.h"

namespace qv {

// The button table's entries by what they do.
enum MenuButton : int {
  kButtonLoad = 0, kButtonSave = 1, kButtonConfig = 2, kButtonHistory = 3, kButtonTitle = 4,
  kButtonSkip = 7,
};
constexpr unsigned ButtonBit(int entry) { return 1u << entry; }
// Entries that do nothing outside normal play (during a scene replay).
constexpr unsigned kReplayInactive = ButtonBit(0) | ButtonBit(1) | ButtonBit(5) | ButtonBit(6);

// Three 800 x 600 pictures made for one wait or menu.
struct WorkPictures {
  Surface asWas;      // the screen without highlights
  Surface highlight;  // the background with the highlighted window and buttons
  Surface clean;      // what help pictures are erased with
};

// asWas and clean := the display surface; highlight := the background surface
// with the highlighted look of the window drawn over it.
void MakeWorkPictures(WorkPictures* w);
void ReleaseWorkPictures(const WorkPictures& w);

struct ButtonHover {
  int under = -1;       // the entry under the pointer on the last pass
  uint32_t since = 0;   // when it came under the pointer
  bool helpShown = false;
};

// One pass over the enabled buttons, drawing onto the display surface: the
// entry under the pointer is highlighted unless it is inactive, and its help
// picture shows once it has rested there for more than 1000 ms. Returns the
// entry whose hot area took a left click, or -1.
int ButtonPass(uint32_t window, ButtonHover* hover, const WorkPictures& w, unsigned inactive);
// True when a pass changed what the buttons show (a highlight or a help picture).
inline bool HoverChanged(const ButtonHover& before, const ButtonHover& after) {
  return before.under != after.under || before.helpShown != after.helpShown;
}
// Milliseconds until a pass would show the help picture of the button under
// the pointer (0: the next pass does); 0xFFFFFFFF when none is to come.
uint32_t MsUntilHelp(const ButtonHover& hover);
// After a button acted: the help picture goes and its timer starts again.
void RestartHelpTimer(ButtonHover* hover, const WorkPictures& w);

// 1 when the script runs normally (not a scene replay): saving and loading are offered.
int InNormalPlay();

}  // namespace qv
