// The register, timer and flow commands, as tables of small scripts run
// in-process under the simulated clock.
#include "engine/script/script_commands.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <cstring>
#include <string>

#include "engine/core/input.h"
#include "engine/core/process.h"
#include "engine/save/persistent.h"
#include "engine/save/records.h"
#include "engine/script/interpreter.h"
#include "engine/script/registers.h"
#include "engine/script/scenario.h"
#include "platform/clock.h"
#include "tests/support/script_fixture.h"

namespace {

using qv::g_game;
using qv::g_persist;

class Commands : public qvtest::ScriptFixture {
 protected:
  // Runs the source from a clean register set; the errors it showed.
  std::vector<std::string> RunScript(const std::string& source) {
    std::memset(g_game.I, 0, sizeof g_game.I);
    std::memset(g_persist.G, 0, sizeof g_persist.G);
    qv::g_globalWriteEnable = 1;
    size_t before = Errors().size();
    Load(source);
    EXPECT_EQ(Run(), qv::kStepHalted) << source;
    return std::vector<std::string>(Errors().begin() + static_cast<long>(before), Errors().end());
  }
  static int32_t CheckValueOfGlobals() {
    uint32_t sum = 0;
    for (int i = 0; i < 800; ++i) sum += static_cast<uint32_t>(g_persist.G[i]);
    return static_cast<int32_t>(sum * 3u);
  }
};

TEST_F(Commands, CalcRegIntArithmetic) {
  struct Case {
    const char* source;
    int32_t expected;  // in @I1
    const char* error;
  } cases[] = {
      {"53(@I2,10)50(@I1,@I2,-,3)", 7, nullptr},
      {"50(@i1,2,+,3)", 5, nullptr},
      {"50(@I1,-4,*,5)", -20, nullptr},
      {"50(@I1,-7,/,2)", -3, nullptr},  // toward zero
      {"50(@I1,-7,%,2)", -1, nullptr},  // the sign of the left side
      {"50(@I1,7,%,-2)", 1, nullptr},
      {"50(@I1,2147483647,+,1)", INT32_MIN, nullptr},  // wraps
      {"50(@I1,-2147483648,/,-1)", INT32_MIN, nullptr},
      {"50(@I1,-2147483648,%,-1)", 0, nullptr},
      {"50(@I1,2,+=,3)", 5, nullptr},  // only the first character counts
      {"53(@I1,99)50(@I1,2,x,3)", 99, "InsRegInt命令の計算記号が不正です"},
      {"53(@I1,99)50(@I1,2,/,0)", 99, "CalcRegInt命令で０による割り算はできません"},
      {"53(@I1,99)50(@I1,2,%,@I7)", 99, "CalcRegInt命令で０による割り算はできません"},
      {"50(I1,2,+,3)", 0, "CalcRegInt命令の第１引数が不正です"},
      {"50(@C1,2,+,3)", 0, "CalcRegInt命令の第１引数が不正です"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> errors = RunScript(c.source);
    EXPECT_EQ(g_game.I[1], c.expected) << c.source;
    if (c.error) {
      ASSERT_EQ(errors.size(), 1u) << c.source;
      EXPECT_EQ(errors[0], c.error);
    } else {
      EXPECT_TRUE(errors.empty()) << c.source << ": " << errors[0];
    }
  }
}

TEST_F(Commands, GlobalWritesFollowTheWriteEnable) {
  struct Case {
    const char* source;
    int32_t g4;
  } cases[] = {
      {"50(@g4,1,+,2)", 3},          {"53(@g4,8)", 8},
      {"78(0)50(@G4,1,+,2)", 0},     {"78(0)53(@G4,8)", 0},
      {"78(0)50(@G4,1,x,2)", 0},  // refused before the operator is looked at: no message
      {"78(2)53(@G4,8)", 0},      // only 1 enables
      {"78(0)78(1)53(@G4,8)", 8},    {"53(@I3,1)78(0)78(@I3)53(@G4,8)", 8},
      {"78(0)57(@G3,@G5,6)", 6},      // ClearInt writes regardless
      {"53(@G4,5)57(@G4,@I4,0)", 0},  // the kind comes from the first register
  };
  for (const Case& c : cases) {
    std::vector<std::string> errors = RunScript(c.source);
    EXPECT_EQ(g_persist.G[4], c.g4) << c.source;
    EXPECT_TRUE(errors.empty()) << c.source;
  }
}

TEST_F(Commands, CheckValueFollowsGlobalStoresOf50And53Only) {
  RunScript("53(@G1,5)50(@G2,3,*,2)");
  EXPECT_EQ(g_persist.checkValue, 3 * (5 + 6));
  EXPECT_EQ(g_persist.checkValue, CheckValueOfGlobals());
  g_persist.checkValue = 12345;
  Load("57(@G0,@G10,1)53(@I1,1)50(@I2,1,+,1)");  // ClearInt and local stores leave it
  Run();
  EXPECT_EQ(g_persist.checkValue, 12345);
  Load("53(@G900,77)");  // registers from 800 up are outside the sum
  Run();
  EXPECT_EQ(g_persist.checkValue, CheckValueOfGlobals());
  EXPECT_EQ(g_persist.G[900], 77);
}

TEST_F(Commands, RegisterNumbersOutsideTheArraysAreIgnored) {
  std::strcpy(g_game.C[0], "kept");
  std::vector<std::string> errors =
      RunScript("53(@I1001,5)53(@G1001,5)53(@I-1,5)50(@I5000,1,+,1)51(@C101,x)51(@C-2,x)53(@I1,@I2000)");
  EXPECT_TRUE(errors.empty());
  EXPECT_STREQ(g_game.C[0], "kept");       // right after @I1000
  EXPECT_EQ(g_persist.checkValue, 0);      // right after @G1000
  EXPECT_EQ(g_game.playTimeCompanion, 0);  // right before @I0
  EXPECT_EQ(g_game.textX, 0);              // right after @C100
  EXPECT_EQ(g_game.I[1], 0);               // reading outside gives 0
}

TEST_F(Commands, ClearInt) {
  struct Case {
    const char* source;
    int first, last;  // local registers expected to hold 7
    const char* error;
  } cases[] = {
      {"57(@I2,@I4,7)", 2, 4, nullptr},
      {"57(@i4,@G4,7)", 4, 4, nullptr},   // the last letter is not compared
      {"57(@I5,@I3,7)", 0, -1, nullptr},  // first above last: nothing
      {"53(@I9,7)57(@I2,@I3,@I9)", 2, 3, nullptr},
      {"57(I2,@I3,7)", 0, -1, "ClearInt命令の第１引数が不正です"},
      {"57(@I2,3,7)", 0, -1, "ClearInt命令の第２引数が不正です"},
      {"57(@I998,@I5000,7)", 998, 1000, nullptr},
      {"57(@I-9,@I1,7)", 0, 1, nullptr},
  };
  for (const Case& c : cases) {
    std::strcpy(g_game.C[0], "kept");
    std::vector<std::string> errors = RunScript(c.source);
    for (int n = 0; n <= 1000; ++n) {
      if (n == 9) continue;
      ASSERT_EQ(g_game.I[n], n >= c.first && n <= c.last ? 7 : 0) << c.source << " @I" << n;
    }
    EXPECT_STREQ(g_game.C[0], "kept") << c.source;
    ASSERT_EQ(errors.size(), c.error ? 1u : 0u) << c.source;
    if (c.error) {
      EXPECT_EQ(errors[0], c.error);
    }
  }
}

TEST_F(Commands, InsRegChar) {
  std::vector<std::string> errors =
      RunScript("51(@C1,hello)51(@c2,@C1)51(@C3, spaced )51(@C4," + std::string(200, 'z') + ")51(C5,x)51(@C6,あ@C1)");
  EXPECT_STREQ(g_game.C[1], "hello");
  EXPECT_STREQ(g_game.C[2], "hello");
  EXPECT_STREQ(g_game.C[3], " spaced ");
  EXPECT_EQ(std::strlen(g_game.C[4]), 127u);
  EXPECT_EQ(g_game.C[5][0], 0);
  EXPECT_EQ(g_game.C[6], qvtest::Sjis("あ") + "@C1");  // a lead byte first: the text itself
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "InsRegChar命令の第１引数が不正です");
}

TEST_F(Commands, IfRunsOrSkipsItsBlock) {
  struct Case {
    const char* condition;
    bool runs;
    const char* error;
  } cases[] = {
      {"52(@I0,=,5)", true, nullptr},  {"52(@I0,==,5)", true, nullptr},
      {"52(@I0,!,5)", false, nullptr}, {"52(@I0,!=,4)", true, nullptr},
      {"52(@I0,<,6)", true, nullptr},  {"52(@I0,<=,5)", false, nullptr},
      {"52(@I0,>,4)", true, nullptr},  {"52(@I0,>=,5)", false, nullptr},
      {"52(@g1,=,0)", true, nullptr},  {"52(@I0,?,5)", false, "if()命令の第二引数が不正です"},
  };
  for (const Case& c : cases) {
    // A nested block, and Shift-JIS pairs whose second bytes are "{" (ボ) and "}" (マ).
    std::vector<std::string> errors =
        RunScript(std::string("53(@I0,5)") + c.condition + "\r\n{\r\n53(@I1,1)\r\n{\r\n53(@I2,2)\r\n}\r\n" +
                  "51(@C1,ボボボ)51(@C2,マ)\r\n53(@I3,3)\r\n}\r\n53(@I4,4)\r\n");
    int32_t inside = c.runs ? 1 : 0;
    EXPECT_EQ(g_game.I[1], inside) << c.condition;
    EXPECT_EQ(g_game.I[2], 2 * inside) << c.condition;
    EXPECT_EQ(g_game.I[3], 3 * inside) << c.condition;
    EXPECT_EQ(g_game.I[4], 4) << c.condition;
    ASSERT_EQ(errors.size(), c.error ? 1u : 0u) << c.condition;
    if (c.error) {
      EXPECT_EQ(errors[0], c.error);
    }
  }
}

TEST_F(Commands, IfWithoutItsClosingBraceHaltsAtTheEnd) {
  RunScript("52(0,=,1)\r\n{\r\n53(@I1,1)\r\n{}\r\n");
  EXPECT_EQ(g_game.I[1], 0);
  EXPECT_EQ(g_game.scriptPosition, qv::g_scriptLength);
}

class Flow : public Commands {
 protected:
  void SetUp() override {
    Commands::SetUp();
    WriteScenario("B.dat", "53(@I8,8)\r\n::entry\n53(@I2,2)\r\n");
    WriteScenario("R.dat", "53(@I8,8)\r\n::entry\n53(@I2,2)\r\n42(0)\r\n");
  }
};

TEST_F(Flow, JumpsWithinTheScenario) {
  std::vector<std::string> errors = RunScript("40(over,0)53(@I1,1)\r\n::over\n40(@C1,0)53(@I2,2)");
  EXPECT_EQ(g_game.I[1], 0);
  EXPECT_EQ(g_game.I[2], 2);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "シナリオナンバー  がありません ");
}

TEST_F(Flow, ConditionalJumps) {
  struct Case {
    const char* source;
    const char* scenario;  // where the script ended
    int32_t i2;
    const char* error;
  } cases[] = {
      // 54 with a global register stays in the scenario whatever it names.
      {"53(@G1,1)54(@G1,1,B.dat,here)53(@I2,5)\r\n::here\n", "T.dat", 0, nullptr},
      // 54 with a local register, and 55, load the scenario unless the value is written as 0.
      {"53(@I1,1)54(@I1,1,B.dat,entry)", "B.dat", 2, nullptr},
      {"54(@I1,0,B.dat,here)53(@I2,5)\r\n::here\n", "T.dat", 0, nullptr},
      {"55(@I1,0,B.dat,here)53(@I2,5)\r\n::here\n", "T.dat", 0, nullptr},
      {"53(@G1,3)55(@G1,3,B.dat,entry)", "B.dat", 2, nullptr},
      {"53(@I7,0)55(@I1,@I7,B.dat,entry)", "B.dat", 2, nullptr},         // "@I7" does not begin with "0"
      {"53(@I1,1)55(@I1,2,B.dat,entry)53(@I2,5)", "T.dat", 5, nullptr},  // not equal: nothing
      {"55(I1,0,B.dat,entry)53(@I2,5)", "T.dat", 5, "CalcSetInt命令の第１引数が不正です"},
      {"55(@I1,00,B.dat,nothere)53(@I2,6)", "T.dat", 6, "シナリオナンバー nothere がありません "},
      // A missing label after a load: the message, and the new scenario runs from its start.
      {"53(@I1,1)55(@I1,1,B.dat,nothere)", "B.dat", 2, "シナリオナンバー nothere がありません "},
      {"53(@I1,1)55(@I1,1,Gone.dat,entry)53(@I2,5)", "T.dat", 5,
       "シナリオファイルがオープンできませんでした Script\\Gone.dat"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> errors = RunScript(c.source);
    EXPECT_STREQ(g_game.scenarioName, c.scenario) << c.source;
    EXPECT_EQ(g_game.I[2], c.i2) << c.source;
    ASSERT_EQ(errors.size(), c.error ? 1u : 0u) << c.source;
    if (c.error) {
      EXPECT_EQ(errors[0], c.error) << c.source;
    }
  }
}

TEST_F(Flow, CallAndReturnAcrossScenarios) {
  WriteScenario("A.dat",
                "41(sub,0)\r\n53(@I1,1)\r\n40(done,0)\r\n::sub\n53(@I5,1)\r\n55(@I5,1,R.dat,entry)\r\n::done\n");
  ASSERT_EQ(qv::LoadScenario("A.dat"), 1);
  EXPECT_EQ(Run(), qv::kStepHalted);
  EXPECT_EQ(g_game.I[2], 2);  // ran in B
  EXPECT_EQ(g_game.I[8], 0);  // B from its label, not from its start
  EXPECT_EQ(g_game.I[1], 1);  // back in A after the call
  EXPECT_STREQ(g_game.scenarioName, "A.dat");
  EXPECT_EQ(g_game.callDepth, 0);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(Flow, CallStackLimits) {
  // A label that calls itself: 32 calls go in, the 33rd is refused and the script goes on.
  std::vector<std::string> errors = RunScript("::again\n41(again,0)53(@I1,1)");
  EXPECT_EQ(g_game.callDepth, 32);
  EXPECT_EQ(g_game.I[1], 1);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "ScrCall命令の呼び出しが深すぎます（３２段まで）");
  EXPECT_EQ(g_game.callStack[31].returnPosition, 11);
  EXPECT_STREQ(g_game.callStack[31].scenario, "T.dat");

  g_game.callDepth = 0;
  errors = RunScript("42(0)53(@I1,1)");
  EXPECT_EQ(g_game.I[1], 1);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "ScrReturn命令の戻り先がありません");

  // A call to a missing label keeps its entry and goes on.
  g_game.callDepth = 0;
  errors = RunScript("41(gone,0)53(@I1,1)");
  EXPECT_EQ(g_game.callDepth, 1);
  EXPECT_EQ(g_game.I[1], 1);
  EXPECT_EQ(errors.size(), 1u);

  // A depth that a damaged save brought in stays within the stack.
  g_game.callDepth = -5;
  errors = RunScript("42(0)53(@I1,1)");
  EXPECT_EQ(errors.size(), 1u);
  g_game.callDepth = 1000;
  g_game.callStack[31].returnPosition = 0;
  std::strcpy(g_game.callStack[31].scenario, "T.dat");
  Load("53(@I1,1)42(0)");
  ASSERT_EQ(qv::ExecuteStatement(), qv::kStepNext);
  ASSERT_EQ(qv::ExecuteStatement(), qv::kStepNext);
  EXPECT_EQ(g_game.callDepth, 31);
  EXPECT_EQ(g_game.scriptPosition, 0);
}

TEST_F(Commands, TimersAndWaits) {
  // Every statement costs one 1 ms step; the wait adds its own time.
  RunScript("45(0)47(100)46(0,@I1)45(9)46(9,@I2)");
  EXPECT_EQ(g_game.I[1], 102);
  EXPECT_EQ(g_game.I[2], 1);
  struct Case {
    const char* source;
    const char* error;
  } errorsCases[] = {
      {"45(10)", "タイマー番号は０～９番の値で設定してください"},
      {"45(-1)", "タイマー番号は０～９番の値で設定してください"},
      {"46(10,@I1)", "タイマー番号は０～９番の値で設定してください"},
      {"46(0,@G1)", "PlayTimeGet命令の第１引数が不正です"},
      {"46(0,I1)", "PlayTimeGet命令の第１引数が不正です"},
      {"56(@G1)", "IntRandGet命令の第１引数が不正です"},
  };
  std::memset(qv::g_timers, 0, sizeof qv::g_timers);
  for (const Case& c : errorsCases) {
    std::vector<std::string> errors = RunScript(c.source);
    ASSERT_EQ(errors.size(), 1u) << c.source;
    EXPECT_EQ(errors[0], c.error);
    EXPECT_EQ(g_persist.G[1], 0);
    EXPECT_EQ(g_game.I[1], 0);
  }
  for (uint32_t t : qv::g_timers) EXPECT_EQ(t, 0u);
  // A negative wait does not wait; while skipping a long one takes one 4 ms step.
  Load("47(-5)");
  uint32_t start = platform::Now();
  Run();
  EXPECT_EQ(platform::Now() - start, 1u);
  qv::g_input.skipMode.store(1);
  Load("47(60000)");
  start = platform::Now();
  Run();
  EXPECT_EQ(platform::Now() - start, 8u);
}

TEST_F(Commands, WaitEndsTheThreadOnTheStopRequest) {
  Load("47(100)53(@I1,1)");
  qv::g_stopRequest.store(1);
  EXPECT_EQ(qv::ExecuteStatement(), qv::kStepEnd);
  EXPECT_EQ(g_game.I[1], 0);
}

TEST_F(Commands, RandomNumberAndPlayTime) {
  Load("56(@I1)");
  uint32_t now = platform::Now();
  Run();
  EXPECT_EQ(g_game.I[1], static_cast<int32_t>(now % 1000));
  g_game.playTimeOrigin = 1;
  g_game.playTimeCompanion = 9;
  Load("53(@I5,1)38(0)");
  Run();
  EXPECT_EQ(g_game.playTimeOrigin, 1u);  // @I5 not 0: kept
  Load("53(@I5,0)38(0)");
  now = platform::Now();
  Run();
  EXPECT_EQ(g_game.playTimeOrigin, now + 1);  // after the first statement's step
  EXPECT_EQ(g_game.playTimeCompanion, 0);
}

TEST_F(Commands, ChoicesSaveTextsAndValues) {
  std::string longText(300, 't');
  RunScript(
      "51(@C1,second)44(3,1,2,3,4,5,6,7,8,9,10,11,@I1,choice)44(10,1,2,3,4,5,6,7,8,9,10,11,12,x)"
      "44(-1,1,2,3,4,5,6,7,8,9,10,11,12,x)44(4,0,0,0,0,0,0,0,0,0,0,0,0," +
      std::string(100, 'c') +
      ")"
      "48(first,@C1," +
      longText + ")49(257,-1)");
  const qv::ChoiceEntry& c = g_game.choices[3];
  for (int i = 0; i < 11; ++i) EXPECT_EQ(c.values[i], i + 1);
  EXPECT_EQ(c.values[11], 0);
  EXPECT_STREQ(c.text, "choice");
  EXPECT_EQ(c.defined, 1);
  EXPECT_EQ(std::strlen(g_game.choices[4].text), 63u);
  EXPECT_EQ(g_game.choices[9].defined, 0);
  EXPECT_EQ(g_game.choices[0].defined, 0);
  const uint8_t* afterTable =
      reinterpret_cast<const uint8_t*>(&g_game) + offsetof(qv::GameState, choices) + sizeof g_game.choices;
  EXPECT_EQ(afterTable[0], 0);
  EXPECT_STREQ(g_game.saveText[0], "first");
  EXPECT_STREQ(g_game.saveText[1], "second");
  EXPECT_EQ(std::strlen(g_game.saveText[2]), 254u);
  EXPECT_EQ(g_game.saveValue[0], 1);
  EXPECT_EQ(g_game.saveValue[1], 255);
}

}  // namespace
