// Process-wide values: the folders found at start-up, the flags shared
// between the main thread and the interpreter thread, the frontend's options.
#pragma once
#include <atomic>
#include <cstdint>

namespace qv {

constexpr uint32_t kMainWindow = 1;  // the one top-level window's handle

// Paths are Windows paths, Shift-JIS, with their trailing backslash.
struct ShellPaths {
  char installRoot[256];
  char cgFolder[320];
  char scriptFolder[320];
  char waveFolder[320];
  char mediaRoot[280];
  char gameFolder[320];  // install root + "Vessa\QV\": the profile lives here
  char saveFolder[400];  // where the save files go ("" the working folder), with its backslash
  int maximumInstall;
  int perUserFolder;  // 1 on NT 5.x: qv.ifo lives under the user's application data
};
extern ShellPaths g_paths;

// Set by engine shutdown, read by every interpreter wait.
extern std::atomic<int32_t> g_stopRequest;
// Set by the interpreter thread just before it ends.
extern std::atomic<int32_t> g_interpreterEnded;

// However long a wait is, the stop request is looked at at least this often,
// so that a quit or a signal ends the engine within a second in every state.
constexpr uint32_t kStopCheckMs = 100;
// Sleeps ms in pieces of at most kStopCheckMs; 0 as soon as a piece ends with
// the stop request set (the rest is not slept), else 1.
int SleepUnlessStopped(uint32_t ms);
// A wait's sleep between passes (platform::SleepUntilWoken) that sleeps one
// step only while a stop is requested: a request made before the wait read
// its wake count never wakes it.
void SleepUntilWokenOrStopping(uint32_t stepMs, uint64_t seen, uint32_t untilMs);
extern int32_t g_mainLoopRunning;
// 1 while a system window is open: the main window's 50 ms timer does no work.
extern std::atomic<int32_t> g_refreshSuspended;
extern uint8_t g_keyState[256];

// The path of the install-information file "qv.ifo": under the user's
// application data on NT 5.x (perUserFolder), else in the Windows folder.
void InstallInfoPath(char* out, size_t size);

// Options the frontend sets before start-up.
struct ShellOptions {
  bool startupWait = true;      // the one-second wait before anything else
  bool useGameFolder = false;   // --game: the game folder replaces qv.ifo
  char gameDrive = 'Z';         // the drive letter the game folder is seen on
  char mediaRoot[260] = "D:\\";
  bool headless = false;        // no window: the player's settings file only where XDG_CONFIG_HOME says
};
extern ShellOptions g_options;

// Why the main loop ended (for the trace): "end", "close", "script", "timeout", "media".
extern const char* g_endReason;

// The main window handle the interpreter thread was started with.
uint32_t InterpreterWindow();
// Sets it without starting the thread (tests that run statements directly).
void SetInterpreterWindow(uint32_t window);

}  // namespace qv
