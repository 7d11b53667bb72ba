#include "platform/clock.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <sched.h>
#include <vector>

#include "platform/trace.h"

namespace platform {

namespace {

constexpr int kAnyCpu = -1;
constexpr int kUnpinned = -2;  // as the thread was started
constexpr auto kLateHandOver = std::chrono::microseconds(500);
constexpr int kLateToMove = 2;
constexpr uint32_t kHandOversLooked = 64;

// The simulated clock hands one turn token around the registered threads:
// the holder runs, everything else waits. A sleeping holder passes the token
// to the thread with the earliest wake-up (ties: the one that went to sleep
// first), and virtual time jumps to that wake-up.
struct SimThread {
  int id;
  uint64_t wake;
  uint64_t order;
  bool alive;
  // A wait that sleeps through its empty passes (SleepUntilWoken): its step,
  // the wake count it saw and the first time it must run regardless.
  uint32_t pollStep = 0;
  uint64_t pollSeen = 0;
  uint64_t pollEnd = 0;
  bool pollWindow = false;  // the window's wakes count too
  bool (*passSleeps)(uint32_t now) = nullptr;  // the wait's own look at each pass
  // Each thread waits on its own: a hand-over wakes the next holder alone.
  std::unique_ptr<std::condition_variable> turn;
  bool started = false;  // running, with its handle known
  pthread_t handle{};
  int pinnedCpu = kUnpinned;  // the CPU it is kept on (kAnyCpu: none)
};

// Only one registered thread runs at a time, so they share one CPU: handing
// the turn over is then a switch on that CPU, not the wake-up of an idle one
// (tens of microseconds on a virtual machine). Hand-overs that come late say
// something else runs on the shared CPU: the next holder is then woken free
// to go where the system puts it, and the CPU it lands on is shared from then on.
struct CpuShare {
  bool on = false;  // known, and the process may use more than one CPU
  cpu_set_t any;    // the CPUs the process may use
  int cpu = kAnyCpu;  // the shared CPU; kAnyCpu while a new one is being found
  int late = 0;       // late hand-overs among the last kHandOversLooked
  uint32_t handOvers = 0;
  int handedTo = -1;  // the holder woken last, and when
  std::chrono::steady_clock::time_point handedAt;
};

struct SimClock {
  std::mutex mutex;
  std::vector<SimThread> threads;
  uint64_t now = 0;
  uint64_t orderCounter = 0;
  int holder = -1;
  int nextId = 0;
  CpuShare share;
};

std::atomic<bool> g_simulated{false};  // read by workers beside the schedule too
uint32_t g_origin = 0;
uint32_t g_textureSeed = 0;
constexpr uint32_t kTextureSpanMs = 20;  // residues modulo 2, 4, 5, 10 and 20 come out even
thread_local int t_simId = -1;
std::atomic<uint64_t> g_wakeCount{0};
std::atomic<uint64_t> g_windowWakeCount{0};
std::mutex g_wakeMutex;  // the real clock's sleepers wait on it
std::condition_variable g_wakeSignal;
std::atomic<bool> g_traceWakes{false};
thread_local bool t_engineThread = false;  // started with StartEngineThread

SimClock& Sim() {
  static SimClock* const clock = new SimClock();  // lives for the process: threads may outlive main's statics
  return *clock;
}

SimThread* FindThread(SimClock& c, int id) {
  for (SimThread& t : c.threads)
    if (t.id == id && t.alive) return &t;
  return nullptr;
}

// Keeps thread on cpu, or lets it run on any of the process's (kAnyCpu).
void KeepOnCpu(const CpuShare& share, pthread_t thread, int cpu) {
  cpu_set_t one;
  CPU_ZERO(&one);
  if (cpu != kAnyCpu) CPU_SET(cpu, &one);
  pthread_setaffinity_np(thread, sizeof(cpu_set_t), cpu == kAnyCpu ? &share.any : &one);
}

// The CPU functions below run under the clock's mutex.
void PinThread(const CpuShare& share, SimThread& t, int cpu) {
  if (!share.on || !t.started || t.pinnedCpu == cpu) return;
  KeepOnCpu(share, t.handle, cpu);
  t.pinnedCpu = cpu;
}

// Learns the process's CPUs and shares the caller's (the main thread's, as
// the simulated clock is chosen).
void StartSharing(CpuShare& share) {
  if (share.on || pthread_getaffinity_np(pthread_self(), sizeof share.any, &share.any) != 0) return;
  const int cpu = sched_getcpu();
  if (CPU_COUNT(&share.any) < 2 || cpu < 0 || !CPU_ISSET(cpu, &share.any)) return;
  share.on = true;
  share.cpu = cpu;
}

void ThreadStarted(CpuShare& share, SimThread& t) {
  StartSharing(share);
  t.handle = pthread_self();
  t.started = true;
  PinThread(share, t, share.cpu);
}

// The holder that has just been woken: on the CPU found for sharing, or
// counting how late the hand-over came.
void TookTurn(CpuShare& share, SimThread& self) {
  if (!share.on || share.handedTo != self.id) return;
  share.handedTo = -1;
  if (share.cpu == kAnyCpu) {
    share.cpu = sched_getcpu();  // -1, kAnyCpu, should it fail
    PinThread(share, self, share.cpu);
    return;
  }
  if (std::chrono::steady_clock::now() - share.handedAt > kLateHandOver && ++share.late >= kLateToMove) {
    share.cpu = kAnyCpu;  // the next hand-over lets the system choose
    share.late = 0;
  }
  if (++share.handOvers % kHandOversLooked == 0) share.late = 0;
}

void HandTurnTo(CpuShare& share, SimThread& next) {
  if (!share.on) return;
  PinThread(share, next, share.cpu);
  share.handedTo = next.id;
  share.handedAt = std::chrono::steady_clock::now();
}

// A pass of a SleepUntilWoken wait that would find nothing: no wake since it
// began and its deadline not reached.
uint64_t WakesSeenBy(bool window) { return g_wakeCount.load() + (window ? g_windowWakeCount.load() : 0); }

// Asked once per pass: the wait's own look may take the pass's effects.
bool SleepsThrough(const SimThread& t) {
  return t.pollStep != 0 && WakesSeenBy(t.pollWindow) == t.pollSeen && t.wake < t.pollEnd &&
         (!t.passSleeps || t.passSleeps(g_origin + static_cast<uint32_t>(t.wake)));
}

// Chooses the next holder and advances time; caller holds the mutex and,
// once it has let go of it, wakes the new holder through the returned
// condition (null: nobody to wake). Woken under the mutex, a holder on the
// same CPU would only run into it and sleep again. A pass slept through is
// the loop's own sleep again, taken at the time it would have run, so its
// place among the other threads is the one polling gave it.
std::condition_variable* PassTurn(SimClock& c) {
  for (;;) {
    SimThread* best = nullptr;
    for (SimThread& t : c.threads) {
      if (!t.alive) continue;
      if (!best || t.wake < best->wake || (t.wake == best->wake && t.order < best->order)) best = &t;
    }
    if (!best) {
      c.holder = -1;
      return nullptr;
    }
    if (best->wake > c.now) c.now = best->wake;
    if (SleepsThrough(*best)) {
      best->wake += best->pollStep;
      best->order = ++c.orderCounter;
      continue;
    }
    best->pollStep = 0;
    if (c.holder == best->id) return nullptr;
    c.holder = best->id;
    HandTurnTo(c.share, *best);
    return best->turn.get();
  }
}

void WaitForTurn(SimClock& c, std::unique_lock<std::mutex>& lock, int id) {
  if (c.holder == id) return;
  std::condition_variable* turn = nullptr;
  for (SimThread& t : c.threads)
    if (t.id == id) turn = t.turn.get();
  if (!turn) return;
  turn->wait(lock, [&] { return c.holder == id; });
}

int AddThread(SimClock& c) {
  c.threads.push_back({c.nextId++, c.now, ++c.orderCounter, true, 0, 0, 0, false, nullptr, std::make_unique<std::condition_variable>()});
  return c.threads.back().id;
}

uint32_t RealNow() {
  using namespace std::chrono;
  static const steady_clock::time_point start = steady_clock::now();
  return g_origin + static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now() - start).count());
}

// SplitMix64's finaliser: every bit of the input stirs every bit of the output.
uint64_t Mix(uint64_t x) {
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

uint32_t TextureAt(uint32_t tick) {
  return static_cast<uint32_t>(Mix((static_cast<uint64_t>(g_textureSeed) << 32) | tick) % kTextureSpanMs);
}

}  // namespace

uint32_t NowForChoice() {
  const uint32_t tick = Now();
  if (!g_simulated || g_textureSeed == 0) return tick;
  return tick + TextureAt(tick);
}

uint32_t Now() {
  if (!g_simulated) return RealNow();
  SimClock& c = Sim();
  std::lock_guard<std::mutex> lock(c.mutex);
  return g_origin + static_cast<uint32_t>(c.now);
}

namespace {

void TraceWake() {
  if (t_engineThread && g_traceWakes.load(std::memory_order_relaxed)) TraceEvent("wake");
}

// The simulated sleep; pollStep 0 is a plain one.
void SimSleep(uint32_t ms, uint32_t pollStep, uint64_t seen, uint32_t untilMs, bool window = false,
              bool (*passSleeps)(uint32_t) = nullptr) {
  SimClock& c = Sim();
  {
    std::unique_lock<std::mutex> lock(c.mutex);
    SimThread* self = FindThread(c, t_simId);
    if (!self) return;
    self->wake = c.now + ms;
    self->order = ++c.orderCounter;
    self->pollStep = pollStep;
    self->pollSeen = seen;
    self->pollEnd = untilMs == kNoDeadline ? UINT64_MAX : c.now + untilMs;
    self->pollWindow = window;
    self->passSleeps = passSleeps;
    if (std::condition_variable* next = PassTurn(c)) {
      lock.unlock();
      next->notify_one();
      lock.lock();
    }
    WaitForTurn(c, lock, t_simId);
    if (SimThread* woken = FindThread(c, t_simId)) TookTurn(c.share, *woken);
  }
  TraceWake();
}

void RealSleep(uint32_t ms) {
  if (ms == 0)
    std::this_thread::yield();
  else
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace

void Sleep(uint32_t ms) {
  if (!g_simulated || t_simId < 0) {
    RealSleep(ms);
    TraceWake();
    return;
  }
  SimSleep(ms, 0, 0, 0);
}

uint64_t WakeCount() { return g_wakeCount.load(); }

uint32_t MsUntil(uint32_t due) {
  const int32_t until = static_cast<int32_t>(due - Now());
  return until > 0 ? static_cast<uint32_t>(until) : 0;
}

void NotifyWake() {
  g_wakeCount.fetch_add(1);
  if (g_simulated) return;  // the holder's next hand-over looks at the count
  std::lock_guard<std::mutex> lock(g_wakeMutex);
  g_wakeSignal.notify_all();
}

namespace {

void SleepUntil(uint32_t stepMs, uint64_t seen, uint32_t untilMs, bool window, bool (*passSleeps)(uint32_t) = nullptr) {
  if (stepMs == 0) stepMs = 1;
  if (g_simulated && t_simId >= 0) {
    SimSleep(stepMs, stepMs, seen, untilMs, window, passSleeps);
    return;
  }
  uint32_t ms = untilMs < stepMs ? stepMs : untilMs;
  if (ms > kIdleLookMs) ms = kIdleLookMs;
  {
    std::unique_lock<std::mutex> lock(g_wakeMutex);
    g_wakeSignal.wait_for(lock, std::chrono::milliseconds(ms), [&] { return WakesSeenBy(window) != seen; });
  }
  TraceWake();
}

}  // namespace

void SleepUntilWoken(uint32_t stepMs, uint64_t seen, uint32_t untilMs) { SleepUntil(stepMs, seen, untilMs, false); }

uint64_t WindowWakeCount() { return WakesSeenBy(true); }

void NotifyWindowWake() {
  g_windowWakeCount.fetch_add(1);
  if (g_simulated) return;
  std::lock_guard<std::mutex> lock(g_wakeMutex);
  g_wakeSignal.notify_all();
}

void NotifyWindowWakeFromSignal() { g_windowWakeCount.fetch_add(1, std::memory_order_relaxed); }
static_assert(std::atomic<uint64_t>::is_always_lock_free);

void SleepUntilWindowWoken(uint32_t stepMs, uint64_t seen, uint32_t untilMs, bool (*passSleeps)(uint32_t now)) {
  SleepUntil(stepMs, seen, untilMs, true, passSleeps);
}

void SetWakeTracing(bool on) { g_traceWakes.store(on); }

void UseSimulatedClock(uint32_t origin, uint32_t textureSeed) {
  g_simulated = true;
  g_origin = origin;
  g_textureSeed = textureSeed;
  // The caller is the main thread-to-be: on the shared CPU from now on, so
  // that the workers started before the engine leave it too.
  SimClock& c = Sim();
  std::lock_guard<std::mutex> lock(c.mutex);
  StartSharing(c.share);
  if (c.share.on) KeepOnCpu(c.share, pthread_self(), c.share.cpu);
}

bool IsSimulatedClock() { return g_simulated; }

void RunOnAnyCpu() {
  if (!g_simulated) return;
  SimClock& c = Sim();
  cpu_set_t others;
  {
    std::lock_guard<std::mutex> lock(c.mutex);
    if (!c.share.on) return;
    // Off the shared CPU at once: merely allowed elsewhere, the thread would
    // stay there and take turns with the schedule's threads.
    others = c.share.any;
    if (c.share.cpu != kAnyCpu) CPU_CLR(c.share.cpu, &others);
    if (CPU_COUNT(&others) == 0) others = c.share.any;
  }
  // Moving the calling thread takes a while: not under the clock's lock.
  pthread_setaffinity_np(pthread_self(), sizeof others, &others);
}

void RegisterMainThread() {
  if (!g_simulated || t_simId >= 0) return;
  SimClock& c = Sim();
  std::unique_lock<std::mutex> lock(c.mutex);
  t_simId = AddThread(c);
  ThreadStarted(c.share, c.threads.back());
  if (c.holder < 0) c.holder = t_simId;
  WaitForTurn(c, lock, t_simId);
}

std::thread StartEngineThread(std::function<void()> body) {
  if (!g_simulated) {
    return std::thread([body = std::move(body)] {
      t_engineThread = true;
      body();
    });
  }
  SimClock& c = Sim();
  int id;
  {
    std::lock_guard<std::mutex> lock(c.mutex);
    id = AddThread(c);
    if (c.holder < 0) c.holder = id;
  }
  return std::thread([id, body = std::move(body)] {
    SimClock& clock = Sim();
    {
      std::unique_lock<std::mutex> lock(clock.mutex);
      t_simId = id;
      if (SimThread* self = FindThread(clock, id)) ThreadStarted(clock.share, *self);
      WaitForTurn(clock, lock, id);
      if (SimThread* self = FindThread(clock, id)) TookTurn(clock.share, *self);
    }
    t_engineThread = true;
    body();
    UnregisterThisThread();
  });
}

void UnregisterThisThread() {
  if (!g_simulated || t_simId < 0) return;
  SimClock& c = Sim();
  std::condition_variable* next = nullptr;
  {
    std::lock_guard<std::mutex> lock(c.mutex);
    if (SimThread* self = FindThread(c, t_simId)) {
      PinThread(c.share, *self, kAnyCpu);  // what it does after its part runs on any CPU
      self->alive = false;
    }
    t_simId = -1;
    if (c.holder == -1 || FindThread(c, c.holder) == nullptr) next = PassTurn(c);
  }
  if (next) next->notify_one();
}

namespace {
constexpr int64_t kDefaultSimulatedLocalTime = 986119200;  // 2001-04-01 10:00:00
int64_t g_simulatedLocalTime = kDefaultSimulatedLocalTime;

LocalTime FromTm(const std::tm& tm, int ms) {
  return LocalTime{static_cast<uint16_t>(tm.tm_year + 1900), static_cast<uint16_t>(tm.tm_mon + 1),
                   static_cast<uint16_t>(tm.tm_wday),        static_cast<uint16_t>(tm.tm_mday),
                   static_cast<uint16_t>(tm.tm_hour),        static_cast<uint16_t>(tm.tm_min),
                   static_cast<uint16_t>(tm.tm_sec),         static_cast<uint16_t>(ms)};
}
}  // namespace

LocalTime LocalNow() {
  std::tm tm{};
  if (g_simulated) {
    uint32_t elapsed = Now() - g_origin;
    std::time_t t = static_cast<std::time_t>(g_simulatedLocalTime + elapsed / 1000);
    gmtime_r(&t, &tm);  // the simulated seconds are local already
    return FromTm(tm, static_cast<int>(elapsed % 1000));
  }
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t t = system_clock::to_time_t(now);
  localtime_r(&t, &tm);
  return FromTm(tm, static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000));
}

void SetSimulatedLocalTime(int64_t seconds) { g_simulatedLocalTime = seconds; }

void ResetClockForTests() {
  g_simulatedLocalTime = kDefaultSimulatedLocalTime;
  g_simulated = false;
  g_origin = 0;
  g_textureSeed = 0;
  g_traceWakes.store(false);
  {
    SimClock& c = Sim();
    std::lock_guard<std::mutex> lock(c.mutex);
    c.threads.clear();
    c.now = 0;
    c.holder = -1;
    if (c.share.on) KeepOnCpu(c.share, pthread_self(), kAnyCpu);
    c.share = CpuShare{};
  }
  t_simId = -1;
}

}  // namespace platform
