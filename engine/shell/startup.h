// Process start-up, the main loop and shutdown.
#pragma once
#include <cstddef>
#include <cstdint>

namespace qv {

// The whole run of the engine; returns the process's exit code.
int RunEngine();

// What a pass of the main loop did, and the loop's sleep after it: 10 ms,
// or, for a pass that found nothing in a window of the real clock, a rest
// until the devices or another thread have something, the window's timer
// while the eyes blink, or kStopCheckMs; music and movies keep the 10 ms poll.
enum MainLoopPass { kLoopEnds, kNothingDone, kMessageDone };
void RestAfterPass(MainLoopPass pass);

int CheckSingleInstance(const char* name);
int CheckOsVersion();
int IsNtProductType();
int GetOsVersionText(char* out, size_t size);

// The rules of the install-information file: the first line (quotes
// dropped) cut at the last "vessa\qv\" in any case, then the digit tokens
// of the rest, each ended by a space; token value 10 is a maximum install.
struct InstallInfo {
  char installRoot[256];
  int maximumInstall;
};
void ParseInstallInfo(const char* text, size_t length, InstallInfo* out);
// Reads qv.ifo from where start-up reads it, without a box: 1 and the
// facts, 0 when it cannot be opened, -1 when it is empty.
int ReadInstallInfoFile(InstallInfo* out);

// Derives the CG, Script and WAVE folders from the install root.
void BuildDataFolders(const char* installRoot, int maximumInstall, const char* mediaRoot);

}  // namespace qv
