// The waits for the player through `qv --headless --sim-clock`: while nothing
// happens the interpreter thread does not wake (--trace-wakes) and the screen
// is not presented again (--trace-presents), yet a click, a key, a choice and
// the end of the game are each answered at the moment the polling loops
// answered them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/game.h"
#include "tests/support/support.h"

namespace {

using qvtest::json;
using qvtest::RunResult;

const char* const kMessages = "&1\"あ\"\n&2\"い\"\n%\n";
const char* const kMenu =
    "44(0,0,0,0,300,32,0,0,0,250,150,262,154,a)\n44(1,0,0,0,300,32,0,0,0,250,200,262,204,b)\n"
    "39(@I4)\n&2\"chosen\"\n%\n";
const char* const kHalt = "53(@I1,1)\n";
const char* const kConfigWindow = "84(0)\n&1\"x\"\n%\n";

RunResult RunGame(const char* script, const std::string& input) {
  qvtest::TestGame game;
  game.AddScenario("QV.dat", script);
  game.Build();
  return game.Run(input, {"--trace-wakes", "--trace-presents"});
}

// The time of the first wait of that kind, -1 when there is none.
int64_t FirstWait(const RunResult& r, const std::string& kind) {
  for (const json& e : r.trace)
    if (e.value("ev", "") == "wait" && e.value("kind", "") == kind) return e.value("t", 0);
  return -1;
}

int64_t FirstEvent(const RunResult& r, const std::string& ev, int64_t after) {
  for (const json& e : r.trace)
    if (e.value("ev", "") == ev && e.value("t", 0) > after) return e.value("t", 0);
  return -1;
}

std::vector<int64_t> TimesBetween(const RunResult& r, const std::string& ev, int64_t from, int64_t to) {
  std::vector<int64_t> times;
  for (const json& e : r.trace) {
    const int64_t t = e.value("t", 0);
    if (e.value("ev", "") == ev && t > from && t <= to) times.push_back(t - from);
  }
  return times;
}

// One idle second at each wait. Polling, the message wait and the menu woke
// 1,000 times in it and presented the screen 62 times; the halt and the
// dialog woke 100 times. The config window keeps its 50 ms timer.
TEST(IdleWaits, AnIdleSecondNeitherWakesNorPresents) {
  struct Case {
    const char* kind;
    const char* script;
    int wakes;
  } cases[] = {
      {"message", kMessages, 0},
      {"menu", kMenu, 0},
      {"halt", kHalt, 0},
      {"dialog", kConfigWindow, 20},  // (19 in the 970 ms looked at)
  };
  for (const Case& c : cases) {
    RunResult r = RunGame(c.script, "idle\nwait 1000\n");
    ASSERT_EQ(r.exitCode, 1) << c.kind << ": " << r.stderrText;
    const int64_t began = FirstWait(r, c.kind);
    ASSERT_GE(began, 0) << c.kind;
    ASSERT_GE(FirstEvent(r, "end", began), began + 1000) << c.kind << ": the second was not idle";
    const std::vector<int64_t> wakes = TimesBetween(r, "wake", began + 20, began + 990);
    EXPECT_LE(static_cast<int>(wakes.size()), c.wakes) << c.kind << ", woken at " << testing::PrintToString(wakes);
    EXPECT_GE(static_cast<int>(wakes.size()), c.wakes / 2) << c.kind << ": its timer";
    EXPECT_EQ(TimesBetween(r, "present", began + 20, began + 990).size(), 0u) << c.kind;
  }
}

// What ends a wait still ends it at once: input after half a second of
// rest, or the end of the runner's script (a stop request).
TEST(IdleWaits, InputAndTheStopRequestAreAnsweredAtOnce) {
  struct Case {
    const char* name;
    const char* script;
    const char* kind;
    const char* input;
    const char* answer;  // the event that shows the wait was answered
  } cases[] = {
      {"click", kMessages, "message", "click 400 300\nidle\n", "text"},
      {"Enter", kMessages, "message", "key RETURN\nidle\n", "text"},
      {"choice", kMenu, "menu", "click 300 160\nidle\n", "text"},
      {"stop at a message", kMessages, "message", "end\n", "exit"},
      {"stop when halted", kHalt, "halt", "end\n", "exit"},
  };
  for (const Case& c : cases) {
    RunResult r = RunGame(c.script, std::string("idle\nwait 500\n") + c.input);
    ASSERT_EQ(r.exitCode, 1) << c.name << ": " << r.stderrText;
    const int64_t began = FirstWait(r, c.kind);
    ASSERT_GE(began, 0) << c.name;
    const int64_t answered = FirstEvent(r, c.answer, began);
    ASSERT_GE(answered, 0) << c.name;
    // the runner's input reaches the window procedure within a 10 ms pass of the main loop
    EXPECT_GE(answered, began + 500) << c.name;
    EXPECT_LE(answered, began + 530) << c.name;
  }
}

}  // namespace
