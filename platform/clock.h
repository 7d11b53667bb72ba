// The engine's only source of time. Two clocks exist: the real one (the
// system's steady clock) and a simulated one for tests, in which every
// registered engine thread is scheduled in turn and virtual time jumps to the
// earliest wake-up once every registered thread sleeps.
#pragma once
#include <cstdint>
#include <functional>
#include <thread>

namespace platform {

// Milliseconds since an arbitrary origin; wraps like a 32-bit tick count.
// Any thread may call it.
uint32_t Now();

// The clock as read where the engine draws a choice from its low digits
// (the blink pause, the shake's directions, the rain's drops, the script's
// random number). The real clock: Now(). The simulated clock, whose ticks
// land on the schedule's round numbers, adds a texture: 0 to 19 ms, a hash of
// the texture seed and the tick, so the low digits vary as a real machine's
// do, while wake-ups and every other read stay exact. Two reads within one
// tick agree, as on a real clock; seed 0 leaves the bare tick.
uint32_t NowForChoice();

// Blocks the calling thread for ms milliseconds (0 yields its turn).
void Sleep(uint32_t ms);

// Waits that poll. A loop that sleeps a fixed step per pass, and whose pass
// finds nothing to do until something it looks at changes (input, a stop
// request) or a deadline of its own comes, sleeps through those passes
// instead of running them: whoever changes what such a loop looks at calls
// NotifyWake afterwards.
uint64_t WakeCount();
void NotifyWake();  // any thread
constexpr uint32_t kNoDeadline = 0xFFFFFFFF;
// Milliseconds from Now() to the tick due (0 once it has come), as a wait's deadline.
uint32_t MsUntil(uint32_t due);
// Sleeps as `Sleep(stepMs)` repeated would, up to the first pass at which the
// wake count differs from seen (read before the pass that ends with this
// call) or untilMs have passed since the call (kNoDeadline: never). Under the
// simulated clock the passes slept through are scheduled as the loop's own
// sleeps would have been, so every thread sees the same times and the same
// order; the real clock returns as soon as the count changes or the time is
// up, and at the latest after kIdleLookMs.
void SleepUntilWoken(uint32_t stepMs, uint64_t seen, uint32_t untilMs);
constexpr uint32_t kIdleLookMs = 100;
// The same for the main loop's rest between passes that find no message:
// whoever posts or sends the window a message, or changes what its input
// looks at, calls NotifyWindowWake afterwards (a NotifyWake ends the rest
// too). The window's own count keeps the other waits from waking for it.
uint64_t WindowWakeCount();
void NotifyWindowWake();  // any thread
// From a signal handler: counts a wake of the window and nothing else, which
// ends a rest under the simulated clock (the real one looks every 100 ms).
void NotifyWindowWakeFromSignal();
// passSleeps, when given, is asked under the simulated clock about each pass
// the rest would sleep through, with the pass's time (on whichever thread
// hands the turn over, the clock's lock held): true when the pass finds
// nothing, what it would have done done; false ends the rest at that pass.
void SleepUntilWindowWoken(uint32_t stepMs, uint64_t seen, uint32_t untilMs, bool (*passSleeps)(uint32_t now) = nullptr);
// A "wake" trace event each time a thread started with StartEngineThread
// resumes from a sleep (--trace-wakes): what a wait costs, counted.
void SetWakeTracing(bool on);

// Chosen once by the frontend, before any engine thread starts.
// origin: the value Now() starts from (lets tests cross the 32-bit wrap);
// textureSeed: the seed of NowForChoice's texture (0: none).
void UseSimulatedClock(uint32_t origin = 0, uint32_t textureSeed = 0);
bool IsSimulatedClock();

// The main thread registers itself before the engine starts; other engine
// threads are started through StartEngineThread so that the simulated clock
// knows them before they run. Unregistered threads sleep in real time.
// Under the simulated clock the registered threads share one CPU: only one
// of them runs at a time, and handing the turn to a thread on the same CPU
// costs a switch, not the wake-up of an idle CPU.
void RegisterMainThread();
std::thread StartEngineThread(std::function<void()> body);
// Called first by a thread that works beside the schedule (mixing, encoding,
// decoding): it, and the threads it starts, run on any of the process's CPUs.
void RunOnAnyCpu();

// Ends the calling thread's part in the schedule (the main thread at exit).
void UnregisterThisThread();

// The local date and time, as the system's local-time query gives it.
struct LocalTime {
  uint16_t year, month, dayOfWeek, day, hour, minute, second, millisecond;  // dayOfWeek 0: Sunday
};
// Real clock: the host's local time. Simulated clock: a fixed start (see
// SetSimulatedLocalTime) advanced by the simulated time, so runs repeat.
LocalTime LocalNow();
// The simulated clock's local time at Now() == origin, as seconds since
// 1970-01-01 00:00 read as local time (default 2001-04-01 10:00:00).
void SetSimulatedLocalTime(int64_t seconds);

// Resets the clock to the real one with no registered threads (tests).
void ResetClockForTests();

}  // namespace platform
