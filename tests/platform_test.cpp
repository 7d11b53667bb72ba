// The platform layer's own contracts: the simulated clock, Windows paths on
// the host, the code page and the registry file.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <vector>

#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/fs.h"
#include "platform/registry.h"
#include "platform/window.h"
#include "tests/support/support.h"

namespace {

TEST(SimulatedClock, ThreadsTakeTurnsInVirtualTime) {
  platform::ResetClockForTests();
  platform::UseSimulatedClock(0);
  platform::RegisterMainThread();
  std::vector<std::pair<char, uint32_t>> log;  // only one thread runs at a time
  std::thread worker = platform::StartEngineThread([&] {
    for (int i = 0; i < 3; ++i) {
      log.push_back({'w', platform::Now()});
      platform::Sleep(15);
    }
  });
  for (int i = 0; i < 3; ++i) {
    log.push_back({'m', platform::Now()});
    platform::Sleep(10);
  }
  platform::Sleep(100);
  worker.join();
  platform::UnregisterThisThread();
  std::vector<std::pair<char, uint32_t>> expected = {{'m', 0}, {'w', 0}, {'m', 10}, {'w', 15}, {'m', 20}, {'w', 30}};
  EXPECT_EQ(log, expected);
  platform::ResetClockForTests();
}

TEST(SimulatedClock, WrapsLikeATickCount) {
  platform::ResetClockForTests();
  platform::UseSimulatedClock(0xFFFFFFF0u);
  platform::RegisterMainThread();
  uint32_t before = platform::Now();
  platform::Sleep(32);
  EXPECT_EQ(platform::Now(), 0x10u);
  EXPECT_EQ(platform::Now() - before, 32u);
  platform::UnregisterThisThread();
  platform::ResetClockForTests();
}

// A wait that sleeps through its idle passes sees what its polling loop saw,
// at the same times, with the notifier's turns interleaved as before (ties at
// a poll instant included), and runs only the passes that find something.
TEST(SimulatedClock, AWaitWokenByChangesKeepsItsPollingTimes) {
  struct Case {
    uint32_t step;
    std::vector<uint32_t> changes;  // when the notifier changes the value (main-thread pace: 10 ms steps)
    uint32_t deadline;              // the waiter also looks at this time since its start
  };
  const Case cases[] = {
      {1, {10, 30, 60}, platform::kNoDeadline},
      {4, {10, 20, 50}, 37},  // changes on the poll instants 20 and 50 of a 4 ms loop started at 0
      {10, {0, 10, 100}, 55},
      {1, {90}, 0},
  };
  struct Log {
    std::vector<std::pair<uint32_t, int>> seen;  // (time, value) of each pass that found a change or its deadline
    int passes = 0;
  };
  auto run = [](const Case& c, bool sleepThrough) {
    platform::ResetClockForTests();
    platform::UseSimulatedClock(0);
    platform::RegisterMainThread();
    std::atomic<int> value{0};
    Log log;
    std::thread waiter = platform::StartEngineThread([&] {
      const uint32_t start = platform::Now();
      int last = 0;
      bool deadlineSeen = false;
      for (;;) {
        const uint64_t seen = platform::WakeCount();
        ++log.passes;
        const uint32_t now = platform::Now();
        const bool due = !deadlineSeen && c.deadline != platform::kNoDeadline && now - start >= c.deadline;
        if (value.load() != last || due) log.seen.push_back({now, value.load()});
        deadlineSeen = deadlineSeen || due;
        last = value.load();
        if (last == static_cast<int>(c.changes.size())) break;
        const uint32_t until = deadlineSeen || c.deadline == platform::kNoDeadline ? platform::kNoDeadline
                                                                                    : c.deadline - (now - start);
        if (sleepThrough)
          platform::SleepUntilWoken(c.step, seen, until);
        else
          platform::Sleep(c.step);
      }
    });
    uint32_t t = 0;
    for (size_t i = 0; i < c.changes.size(); ++i) {
      while (t < c.changes[i]) platform::Sleep(10), t += 10;
      value.store(static_cast<int>(i) + 1);
      platform::NotifyWake();
    }
    platform::Sleep(200);
    waiter.join();
    platform::UnregisterThisThread();
    platform::ResetClockForTests();
    return log;
  };
  for (const Case& c : cases) {
    Log polled = run(c, false);
    Log woken = run(c, true);
    EXPECT_EQ(woken.seen, polled.seen) << "step " << c.step;
    EXPECT_LE(woken.passes, static_cast<int>(c.changes.size()) + 2) << "step " << c.step << ": it polled";
    EXPECT_LT(woken.passes, polled.passes) << "step " << c.step;
  }
}

// The window's rest ends for a wake of the window or any other; the other
// waits keep sleeping through the window's wakes, which are not theirs.
TEST(SimulatedClock, TheWindowsWakesEndOnlyTheWindowsRest) {
  struct Case {
    bool windowRest;   // the waiter rests as the main loop does
    bool windowWake;   // the notifier wakes the window only
    uint32_t wokenAt;  // the pass that sees the change (the 100 ms limit: it slept through)
  };
  const Case cases[] = {
      {true, true, 30},
      {true, false, 30},
      {false, false, 30},
      {false, true, 100},
  };
  for (const Case& c : cases) {
    platform::ResetClockForTests();
    platform::UseSimulatedClock(0);
    platform::RegisterMainThread();
    uint32_t sawAt = 0;
    std::thread waiter = platform::StartEngineThread([&] {
      const uint64_t seen = c.windowRest ? platform::WindowWakeCount() : platform::WakeCount();
      if (c.windowRest)
        platform::SleepUntilWindowWoken(10, seen, 100);
      else
        platform::SleepUntilWoken(10, seen, 100);
      sawAt = platform::Now();
    });
    platform::Sleep(25);
    if (c.windowWake)
      platform::NotifyWindowWake();
    else
      platform::NotifyWake();
    platform::Sleep(200);
    waiter.join();
    EXPECT_EQ(sawAt, c.wokenAt) << "window rest " << c.windowRest << ", window wake " << c.windowWake;
    platform::UnregisterThisThread();
    platform::ResetClockForTests();
  }
}

// The reads the engine draws choices from: on ticks that all fall on
// multiples of 10 (the main loop's pace), their residues come out as a real
// machine's would, the same for the same seed and tick, and the pace of
// every wake-up and every plain read stays exact.
// The main loop's rest sleeps through the passes at which the window's timer
// would do nothing, taking the timer as those passes would have (its next
// message comes when it would have), and ends at the pass where it would act
// or at a stop signal.
TEST(SimulatedClock, TheWindowsRestTakesTheTimerAsItsPassesWould) {
  struct Case {
    bool timerActs;
    uint32_t until;
    uint32_t signalAt;  // 0: none
    uint32_t restEndsAt, timerDueIn;
  };
  const Case cases[] = {
      {false, 75, 0, 80, 20},    // taken at 50
      {false, 175, 0, 180, 20},  // taken at 50, 100, 150
      {true, 75, 0, 50, 0},      // due at 50, with something to do
      {false, 175, 25, 30, 20},  // a signal ends the rest at the next pass
  };
  static bool acts;
  for (const Case& c : cases) {
    platform::ResetClockForTests();
    platform::UseSimulatedClock(0);
    platform::RegisterMainThread();
    acts = c.timerActs;
    platform::SetWindowTimerActs([] { return acts; });
    platform::SetWindowTimer(50);
    std::thread signaller = platform::StartEngineThread([&] {
      if (!c.signalAt) return;
      platform::Sleep(c.signalAt);
      platform::NotifyWindowWakeFromSignal();
    });
    platform::SleepUntilWindowWoken(10, platform::WindowWakeCount(), c.until, platform::WindowTimerPassSleeps);
    EXPECT_EQ(platform::Now(), c.restEndsAt) << "until " << c.until << ", signal at " << c.signalAt;
    EXPECT_EQ(platform::MsUntilWindowTimer(), c.timerDueIn) << "until " << c.until << ", signal at " << c.signalAt;
    platform::Sleep(100);
    signaller.join();
    platform::SetWindowTimer(0);
    platform::SetWindowTimerActs(nullptr);
    platform::UnregisterThisThread();
    platform::ResetClockForTests();
  }
}

TEST(SimulatedClock, ChoicesSeeATexturedTick) {
  struct Run {
    std::vector<uint32_t> reads;
    int byFive[5] = {}, byFour[4] = {};
  };
  auto run = [](uint32_t seed) {
    platform::ResetClockForTests();
    platform::UseSimulatedClock(0, seed);
    platform::RegisterMainThread();
    Run r;
    for (int i = 0; i < 1000; ++i) {
      const uint32_t tick = platform::Now();
      const uint32_t read = platform::NowForChoice();
      EXPECT_EQ(tick, 10u * i) << "the pace is the schedule's";
      EXPECT_EQ(platform::NowForChoice(), read) << "two reads within one tick agree";
      EXPECT_GE(read, tick);
      EXPECT_LT(read, tick + 20);
      r.reads.push_back(read);
      ++r.byFive[read % 5];
      ++r.byFour[read % 4];
      platform::Sleep(10);
    }
    platform::UnregisterThisThread();
    platform::ResetClockForTests();
    return r;
  };
  Run a = run(1);
  for (int n : a.byFive) EXPECT_NEAR(n, 200, 60);
  for (int n : a.byFour) EXPECT_NEAR(n, 250, 60);
  EXPECT_EQ(run(1).reads, a.reads) << "seeded: the same every time";
  EXPECT_NE(run(2).reads, a.reads);
  Run bare = run(0);
  EXPECT_EQ(bare.byFive[0], 1000) << "seed 0 leaves the bare ticks";
}

TEST(Files, WindowsPathsMatchAnyLetterCase) {
  platform::ResetFsForTests();
  qvtest::TempDir dir;
  qvtest::WriteFile(dir / "Game/Script/qv.DAT", "abc");
  platform::MapDrive('e', dir.path);
  platform::FileHandle h = platform::FileOpen("E:\\GAME\\script\\QV.dat", platform::kRead, platform::kOpenExisting);
  ASSERT_NE(h, platform::kInvalidFile);
  char buffer[8] = {};
  uint32_t read = 0;
  EXPECT_EQ(platform::FileRead(h, buffer, sizeof buffer, &read), 1);
  EXPECT_EQ(read, 3u);
  EXPECT_EQ(platform::FileSize(h), 3);
  platform::FileClose(h);
  EXPECT_EQ(platform::HostPath("E:\\game\\new.txt"), dir.path + "/Game/new.txt");
  EXPECT_EQ(platform::HostPath("Q:\\unmapped"), "");
  platform::ResetFsForTests();
}

TEST(Files, DotDotNeverLeavesTheDrive) {
  platform::ResetFsForTests();
  qvtest::TempDir dir;
  platform::MapDrive('E', dir.path + "/drive");
  EXPECT_EQ(platform::HostPath("E:\\..\\..\\etc\\passwd"), dir.path + "/drive/etc/passwd");
  platform::SetWorkingFolder(dir.path + "/drive/work");
  EXPECT_EQ(platform::HostPath("..\\..\\x"), dir.path + "/drive/work/x");
  platform::ResetFsForTests();
}

TEST(Files, RelativePathsStartAtTheWorkingFolder) {
  platform::ResetFsForTests();
  qvtest::TempDir dir;
  platform::SetWorkingFolder(dir.path);
  platform::FileHandle h = platform::FileOpen("QVSave.dat", platform::kWrite, platform::kCreateAlways);
  ASSERT_NE(h, platform::kInvalidFile);
  uint32_t written = 0;
  EXPECT_EQ(platform::FileWrite(h, "xy", 2, &written), 1);
  platform::FileClose(h);
  EXPECT_EQ(qvtest::ReadFile(dir / "QVSave.dat"), "xy");
  EXPECT_EQ(platform::FileOpen("missing.dat", platform::kRead, platform::kOpenExisting), platform::kInvalidFile);
  EXPECT_EQ(platform::FileRename("QVSave.dat", "Other.dat"), 1);
  EXPECT_TRUE(platform::FileExists("other.DAT"));
  platform::ResetFsForTests();
}

TEST(CodePage, RoundTripsAndMarksLeadBytes) {
  std::string sjis = platform::Utf8ToSjis("係員「あ」ｶﾀｶﾅ");
  EXPECT_EQ(platform::SjisToUtf8(sjis.c_str()), "係員「あ」ｶﾀｶﾅ");
  EXPECT_TRUE(platform::IsSjisLead(static_cast<unsigned char>(sjis[0])));
  int length = 0;
  EXPECT_EQ(platform::SjisCharToCodePoint(reinterpret_cast<const unsigned char*>("\x82\xa0"), &length), 0x3042u);
  EXPECT_EQ(length, 2);
  EXPECT_EQ(platform::SjisToUtf8("\x82"), "?");  // a lone lead byte does not break the conversion
}

TEST(Registry, ProductTypeAndStoredValues) {
  qvtest::TempDir dir;
  platform::SetRegistryFile(dir / "registry.json");
  char value[128];
  ASSERT_EQ(platform::RegistryReadString(platform::kLocalMachine, "SYSTEM\\CurrentControlSet\\Control\\ProductOptions",
                                         "ProductType", value, sizeof value), 1);
  EXPECT_STREQ(value, "WinNT");
  EXPECT_EQ(platform::RegistryWriteString(platform::kCurrentUser, "Software\\Vessa\\QV", "Folder", "C:\\G"), 1);
  ASSERT_EQ(platform::RegistryReadString(platform::kCurrentUser, "software\\vessa\\qv", "Folder", value, sizeof value), 1);
  EXPECT_STREQ(value, "C:\\G");
  EXPECT_EQ(platform::RegistryReadString(platform::kCurrentUser, "software\\vessa\\qv", "Folder", value, 3), 0);
  EXPECT_EQ(platform::RegistryDeleteKey(platform::kCurrentUser, "Software\\Vessa\\QV"), 1);
  EXPECT_EQ(platform::RegistryReadString(platform::kCurrentUser, "Software\\Vessa\\QV", "Folder", value, sizeof value), 0);
}

// A registry file that cannot be read is never overwritten: reads answer the
// defaults, changes fail and leave its bytes for the player to mend.
TEST(Registry, ADamagedFileIsNotReplaced) {
  qvtest::TempDir dir;
  const std::string path = dir / "registry.json";
  platform::SetRegistryFile(path);
  for (const std::string& damaged : {std::string("{\"HKLM\": {\"software\\\\vessa"), std::string("[1, 2]")}) {
    SCOPED_TRACE(damaged);
    qvtest::WriteFile(path, damaged);
    char value[128];
    EXPECT_EQ(platform::RegistryReadString(platform::kLocalMachine, "SYSTEM\\CurrentControlSet\\Control\\ProductOptions",
                                           "ProductType", value, sizeof value), 1);
    EXPECT_EQ(platform::RegistryWriteString(platform::kCurrentUser, "Software\\Vessa\\QV", "Folder", "C:\\G"), 0);
    EXPECT_EQ(platform::RegistryCreateKey(platform::kLocalMachine, "SOFTWARE\\Vessa\\Quorvane"), 0);
    EXPECT_EQ(platform::RegistryDeleteKey(platform::kLocalMachine, "SYSTEM\\CurrentControlSet"), 0);
    EXPECT_EQ(qvtest::ReadFile(path), damaged);
  }
  // a sound file is replaced whole, with nothing left beside it
  std::filesystem::remove(path);
  EXPECT_EQ(platform::RegistryWriteString(platform::kCurrentUser, "Software\\Vessa\\QV", "Folder", "C:\\G"), 1);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), std::filesystem::directory_iterator()), 1);
}

}  // namespace
