// The movie player as the engine drives it: one movie at a time, over the
// whole client area of the main window, polled by the interpreter thread.
#pragma once
#include <cstdint>

namespace qv {

// Opens the movie at a Windows path and starts it. 0 when the path is null
// or the file cannot be played (the player then stays open with nothing to
// report); 1 otherwise, also when this system has no movie player at all.
int OpenMovie(uint32_t window, const char* path);
// 255 when the movie has played to its end (it is then already closed), or
// at once when there is no player; 0 while it plays or cannot play.
int PollMovie(uint32_t window);
// Stops and releases what is still open.
void CloseMovie();

}  // namespace qv
