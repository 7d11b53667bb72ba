// The player's settings file and the window's icon at start-up and at the end.
#pragma once

namespace qv {

// After the profile is read, before the window opens: reads the player's
// settings file for this game and puts it in force; a damaged one is kept
// aside, with a notice in the window and a line on stderr.
void StartPlayerSettings();
// At shutdown, once the window has gone: its last place joins the settings,
// and the file is written when anything differs from what it holds.
void EndPlayerSettings();
// Once the window is made: the icon the profile names.
void SetGameIcon();

}  // namespace qv
