// The movie player: one movie at a time, decoded by FFmpeg on its own thread,
// its frames scaled to the 800x600 client area and put over the window by the
// main thread (the engine's surfaces and the backing image stay as they
// were), its sound fed to the mixer's movie stream. The movie's clock is
// its sound as the mixer plays it; for a movie without sound (or once the
// sound is over), the engine clock.
//
// The decoder thread only decodes; frames are taken and sound is fed by the
// engine's own threads (the main loop's passes, the interpreter's polls).
// Under the simulated clock these wait for the decoder to have made what they
// need, so the same file gives the same screenshots and the same mix every
// run, however the decoder thread was scheduled.
#pragma once
#include <cstdint>

namespace platform {

enum class MovieOpen {
  kOpened,       // playable; nothing shows until StartMovie
  kCannotPlay,   // missing, unreadable or with no stream that decodes
  kNoPlayer,     // this system has no movie player at all
};

// Interpreter thread. Opens the movie at a Windows path (Shift-JIS).
MovieOpen OpenMovieFile(const char* windowsPath);
// Starts playback: the movie's time 0 is now.
void StartMovie();
// True once every stream of the started movie has played to its end.
bool MovieFinished();
// Stops and releases the movie; the window shows its own picture again.
void CloseMovieFile();
bool MovieOpenNow();

// Main thread, at every pass of its loop: puts the frame due now over the
// window and keeps the mixer fed.
void ServeMovieFrame();

// The runner's --no-movie-player: behave as a system without a movie player.
void SetMoviePlayerAvailable(bool available);

}  // namespace platform
