// F5 and F9, where the S and L keys act (a message wait or a branch menu in
// normal play, the message window shown): F5 writes the running game into the
// quick slot; F9 asks, then brings the quick slot back.
#pragma once

namespace qv {

// Takes both latches. Returns 1 when a game was loaded (the caller stops what
// it was doing, as after the load dialog). holdEyes: the eyes hold still while
// the question covers the picture (a branch menu's dialogs do so too).
int HandleQuickKeys(bool holdEyes);

}  // namespace qv
