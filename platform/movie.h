// The movie player: one movie at a time, decoded by FFmpeg on its own thread,
// its frames scaled to the 800x600 client area and put over the window by the
// main thread (the engine's surfaces and the backing image stay as they
// were), its sound handed to the mixer. The movie's clock is the sound as
// the mixer takes it; without a mixer or without sound, the engine clock.
//
// Under the simulated clock whoever needs a frame or samples waits for the
// decoder to have made them, so the same file gives the same screenshots and
// the same mix every run, however the decoder thread was scheduled.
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

// Main thread, at every pass of its loop: puts the frame due now over the window.
void ServeMovieFrame();

// The mixer. AttachMovieSound(rate) says the movie's sound is taken at that
// rate from now on (0: no mixer); it holds from the next OpenMovieFile.
// ReadMovieSound fills up to frames stereo 16-bit frames and returns how
// many it filled (0 while no movie sound plays); the movie's clock advances
// by what is read.
void AttachMovieSound(int rate);
int ReadMovieSound(int16_t* out, int frames);

// The runner's --no-movie-player: behave as a system without a movie player.
void SetMoviePlayerAvailable(bool available);

}  // namespace platform
