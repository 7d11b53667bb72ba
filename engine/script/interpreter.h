// The interpreter thread: executes the loaded scenario statement by
// statement from the script position until the process shuts down.
#pragma once
#include <cstdint>

namespace qv {

constexpr int kSpeakerNameSize = 256;

// Set by a voice line, shown and cleared by the next message; not saved.
extern char g_pendingSpeaker[kSpeakerNameSize];

// The thread's entry point. Returns only through the single exit, which
// sets the interpreter-ended flag.
void RunInterpreter(uint32_t window);

// What one statement left behind.
enum StepResult : int {
  kStepEnd = 0,     // the thread must end
  kStepNext = 1,    // go on with the next statement
  kStepHalted = 2,  // the script position holds a NUL: nothing more runs from there
};

// Runs the statement at the script position, its tail included.
int ExecuteStatement();

// Sleeps while the script stays halted; 0 when the stop request was seen.
int WaitWhileHalted();

// The statement tail: waits out a pending CD-audio request, then one step.
int StatementTail();

// Script text helpers for the statements and commands.
int ScriptToken(char* out, int stop1, int stop2, int stop3);
// Reads the rest of the line up to CR, writes a NUL at the new position: the
// script halts there.
void HaltAfterLine(char* rest);

}  // namespace qv
