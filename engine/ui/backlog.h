// The backlog: the log of the last messages (engine/text/message_log.h) over
// the dimmed picture, in the message font, newest at the bottom. The wheel,
// the arrows, Page Up and Page Down and a click on the scroll bar move it; a
// click on a voiced line (marked with a note) plays its voice again; the
// wheel turned down past the last line, a right click or Escape closes it,
// and the window shows the picture it showed before. It changes nothing of
// the game: it draws on a surface of its own and takes only its own input.
#pragma once

namespace qv {

// Any thread: the backlog is on show (Escape then closes it).
bool BacklogShown();

// The message wait's look for it: the wheel turned up or Page Up, taken.
bool BacklogRequested();

// Shows the backlog until the player closes it. 0 when the engine is quitting.
int RunBacklog();

}  // namespace qv
