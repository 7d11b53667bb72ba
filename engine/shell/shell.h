// Process-wide values of the host shell: the folders found at start-up, the
// flags shared between the main thread and the interpreter thread, and the
// product data taken from the game profile.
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
  int maximumInstall;
  int perUserFolder;  // 1 on NT 5.x: qv.ifo lives under the user's application data
};
extern ShellPaths g_paths;

// Set by engine shutdown, read by every interpreter wait.
extern std::atomic<int32_t> g_stopRequest;
// Set by the interpreter thread just before it ends.
extern std::atomic<int32_t> g_interpreterEnded;
extern int32_t g_mainLoopRunning;
extern uint8_t g_keyState[256];

// Product data from the game profile.
struct Profile {
  char scrambleKey[47];  // 46 printable ASCII characters
  char scriptKey[7];     // 6 upper-case letters
};
extern Profile g_profile;

struct SpeakerEntry {
  char name[64];  // Shift-JIS; empty: free entry
  int32_t red, green, blue;
  int32_t spare;
};
struct BlinkEntry {
  char picture[64];
  int32_t frames;
  int32_t width, height;
  int32_t unused[2];
  int32_t x, y;
  int32_t timing[3];  // entry 0 only: [1] frame interval, [2] base pause
  int32_t anchor;
};
struct ButtonEntry {
  int32_t enabled;
  int32_t hitX, hitY, hitW, hitH;
  int32_t lightX, lightY, lightW, lightH;
};
constexpr int kSpeakers = 80;
constexpr int kBlinkEntries = 32;
constexpr int kButtons = 8;
extern SpeakerEntry g_speakers[kSpeakers];
extern BlinkEntry g_blinks[kBlinkEntries];
extern ButtonEntry g_buttons[kButtons];

// Options the frontend sets before start-up.
struct ShellOptions {
  bool startupWait = true;      // the one-second wait before anything else
  bool useGameFolder = false;   // --game: the game folder replaces qv.ifo
  char gameDrive = 'Z';         // the drive letter the game folder is seen on
  char mediaRoot[260] = "D:\\";
};
extern ShellOptions g_options;

// Why the main loop ended (for the trace): "end", "close", "script", "timeout", "media".
extern const char* g_endReason;

}  // namespace qv
