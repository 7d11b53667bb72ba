// Starting other programs (the installed game, the uninstaller, helpers such
// as xdg-user-dir): always with an argument vector, never through a shell.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// This engine's own program file (host path), for launcher entries and starts.
std::string EngineExecutable();

// The headless runner only traces a start unless a test allows real ones.
void AllowProgramStarts(bool allow);

using ProgramHandle = int32_t;
constexpr ProgramHandle kNoProgram = -1;
constexpr int32_t kStillActive = 259;

// Starts argv[0] (a host path) with argv in folder (host path, "" = ours).
// Traces "start" with the program, its arguments and whether it started.
// Returns the running program's handle, or kNoProgram when none was started.
ProgramHandle StartProgram(const std::vector<std::string>& argv, const std::string& folder);
// Waits at most ms of real time for it to end: its exit code, or kStillActive.
// A program that has ended is forgotten after its code was given.
int32_t WaitForProgram(ProgramHandle program, uint32_t ms);

// Runs argv to its end and gives what it wrote on stdout; false when it could
// not run or ended with a failure.
bool ReadProgramOutput(const std::vector<std::string>& argv, std::string* out);

}  // namespace platform
