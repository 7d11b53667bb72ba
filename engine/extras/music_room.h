// The music room: six track buttons that play "BGM01.mid" to "BGM06.mid"
// (whatever the music setting says), a stop button and a back button.
#pragma once
#include <cstdint>

namespace qv {

// 1 when the player leaves (back or a right click; the music stops), 0 on a
// stop request (the music plays on until the engine closes it).
int RunMusicRoom(uint32_t window);

}  // namespace qv
