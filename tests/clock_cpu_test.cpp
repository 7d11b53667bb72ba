// Where the simulated clock's threads run: the threads that take turns share
// one CPU, workers beside them leave it, and a busy shared CPU is left. These
// tests look at the real scheduler, so they run alone (RUN_SERIAL).
#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/clock.h"

namespace {

// The CPU a thread may run on, when it may run on one only (else -1).
int OnlyCpu() {
  cpu_set_t set;
  if (pthread_getaffinity_np(pthread_self(), sizeof set, &set) != 0 || CPU_COUNT(&set) != 1) return -1;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &set)) return cpu;
  return -1;
}

// The threads that take turns share one CPU (each, in its turn, is kept on
// the one it runs on); a thread working beside them (mixing, encoding)
// leaves it, and the reset gives the test its CPUs back.
TEST(SimulatedClock, TheScheduledThreadsShareOneCpuAndWorkersLeaveIt) {
  cpu_set_t before;
  ASSERT_EQ(pthread_getaffinity_np(pthread_self(), sizeof before, &before), 0);
  if (CPU_COUNT(&before) < 2) GTEST_SKIP() << "one CPU: nothing to share";
  platform::ResetClockForTests();
  platform::UseSimulatedClock(0);
  platform::RegisterMainThread();
  struct Turn {
    int kept, ran, worker;
  };
  std::vector<Turn> engineTurns, mainTurns;
  std::thread engine = platform::StartEngineThread([&] {
    for (int i = 0; i < 5; ++i) {
      Turn turn{OnlyCpu(), sched_getcpu(), -1};
      std::thread worker([&] {
        platform::RunOnAnyCpu();
        turn.worker = sched_getcpu();
      });
      worker.join();
      engineTurns.push_back(turn);
      platform::Sleep(1);
    }
  });
  for (int i = 0; i < 5; ++i) {
    mainTurns.push_back({OnlyCpu(), sched_getcpu(), -1});
    platform::Sleep(1);
  }
  platform::Sleep(10);
  engine.join();
  platform::UnregisterThisThread();
  platform::ResetClockForTests();
  ASSERT_EQ(engineTurns.size(), 5u);
  for (const Turn& t : mainTurns) EXPECT_TRUE(t.kept >= 0 && t.kept == t.ran) << t.kept << " " << t.ran;
  for (const Turn& t : engineTurns) {
    EXPECT_TRUE(t.kept >= 0 && t.kept == t.ran) << t.kept << " " << t.ran;
    EXPECT_NE(t.worker, t.ran);
  }
  cpu_set_t after;
  ASSERT_EQ(pthread_getaffinity_np(pthread_self(), sizeof after, &after), 0);
  EXPECT_TRUE(CPU_EQUAL(&before, &after));
}

// Something else busy on the shared CPU makes the hand-overs late: the
// threads that take turns move to another CPU, and share that one.
TEST(SimulatedClock, TheScheduledThreadsLeaveASharedCpuThatIsBusy) {
  cpu_set_t all;
  ASSERT_EQ(pthread_getaffinity_np(pthread_self(), sizeof all, &all), 0);
  if (CPU_COUNT(&all) < 2) GTEST_SKIP() << "one CPU: nowhere to go";
  platform::ResetClockForTests();
  platform::UseSimulatedClock(0);
  platform::RegisterMainThread();
  const int busyCpu = sched_getcpu();
  std::atomic<bool> stop{false};
  std::thread busy([&] {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(busyCpu, &one);
    pthread_setaffinity_np(pthread_self(), sizeof one, &one);
    while (!stop.load()) {
    }
  });
  // Each turn works a while, as the engine's do: a thread that only slept
  // would always be let in at once.
  auto work = [] {
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(300);
    while (std::chrono::steady_clock::now() < until) {
    }
  };
  std::atomic<int> engineCpu{-1};
  std::thread engine = platform::StartEngineThread([&] {
    while (!stop.load()) {
      work();
      engineCpu = OnlyCpu();
      platform::Sleep(1);
    }
  });
  int turns = 0, mainCpu = busyCpu;
  for (; turns < 5000 && (mainCpu == busyCpu || engineCpu.load() != mainCpu); ++turns) {
    work();
    platform::Sleep(1);
    mainCpu = OnlyCpu();
  }
  stop = true;
  platform::Sleep(5);
  engine.join();
  busy.join();
  platform::UnregisterThisThread();
  platform::ResetClockForTests();
  EXPECT_NE(mainCpu, busyCpu) << "after " << turns << " turns";
  EXPECT_EQ(engineCpu.load(), mainCpu) << "after " << turns << " turns";
}

}  // namespace
