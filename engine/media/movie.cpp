#include "engine/media/movie.h"

#include <cstdio>

#include "engine/core/input.h"
#include "engine/core/process.h"
#include "engine/core/window_messages.h"
#include "engine/media/commands.h"
#include "engine/media/music.h"
#include "engine/script/command.h"
#include "engine/script/tokenizer.h"
#include "platform/movie.h"
#include "platform/trace.h"

namespace qv {

namespace {

constexpr uint32_t kSettleMs = 500;     // before and after the movie starts running
constexpr uint32_t kLeadInMs = 1000;    // the command's pause before it opens the movie
constexpr int kMovieEnded = 255;

// The player: whether a player exists for the open movie (none when this
// system has no movie player), whether the movie plays, and its owner.
struct MoviePlayer {
  int32_t player = 0;
  int32_t playing = 0;
  uint32_t owner = 0;
};
MoviePlayer g_movie;

// The trace names a movie by its file name, as the script wrote it.
void TraceMovie(const char* path, const char* event) {
  const char* name = path;
  for (const char* c = path; *c; ++c) {
    if (IsLeadByte(static_cast<unsigned char>(*c)) && c[1]) {
      ++c;
    } else if (*c == '\\') {
      name = c + 1;
    }
  }
  platform::TraceEvent("movie").Sjis("name", name).Utf8("event", event);
}

}  // namespace

int OpenMovie(uint32_t window, const char* path) {
  if (!path) return 0;
  CloseMovie();
  platform::MovieOpen opened = platform::OpenMovieFile(path);
  if (opened == platform::MovieOpen::kNoPlayer) return 1;
  g_movie.player = 1;
  if (opened == platform::MovieOpen::kCannotPlay) {
    TraceMovie(path, "fail");
    return 0;
  }
  TraceMovie(path, "open");
  SleepUnlessStopped(kSettleMs);  // a stop request is seen by the command's next wait
  platform::StartMovie();
  g_movie.playing = 1;
  SleepUnlessStopped(kSettleMs);
  g_movie.owner = window;
  return 1;
}

int PollMovie(uint32_t) {
  if (!g_movie.player) return kMovieEnded;
  if (!g_movie.playing || !platform::MovieFinished()) return 0;
  platform::CloseMovieFile();
  g_movie = MoviePlayer{};
  return kMovieEnded;
}

void CloseMovie() {
  if (g_movie.player) platform::CloseMovieFile();
  g_movie = MoviePlayer{};
}

// 61: the music stops, skip mode goes off, and after a pause the movie from
// the WAVE folder plays over the window until it ends or a click skips it.
int CmdPlayMovie() {
  StopMidi();
  g_input.skipMode.store(0);
  if (!SleepUnlessStopped(kLeadInMs)) return 0;
  char file[kTokenSize];
  ArgTextLast(file);
  char path[sizeof g_paths.waveFolder + kTokenSize];
  std::snprintf(path, sizeof path, "%s%s", g_paths.waveFolder, file);
  uint32_t window = InterpreterWindow();
  OpenMovie(window, path);  // a movie that cannot play is waited out like one that plays
  SendMainWindowMessage(kMsgMovieCursor, 1, 1);
  platform::SetInputWait("movie");
  int running = 1;
  for (;;) {
    if (PollMovie(window) == kMovieEnded) {
      TraceMovie(file, "end");
      break;
    }
    if (!WaitStep(1)) {
      running = 0;
      break;
    }
    if (TakeRightClick() || TakeLeftClick()) {
      TraceMovie(file, "skip");
      break;
    }
  }
  platform::SetInputWait(nullptr);
  if (running) SendMainWindowMessage(kMsgMovieCursor, 0, 0);  // not while the engine shuts down
  CloseMovie();
  return running;
}

}  // namespace qv
