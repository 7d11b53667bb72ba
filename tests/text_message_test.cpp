// The message routines on real surfaces and the real font: what is drawn,
// what is presented cell by cell, what interrupts the reveal, the pacing by
// the message speed, the name plate, and the text commands 17 and 20-23.
#include "engine/core/product.h"
#include "engine/text/message.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/errorbox.h"
#include "engine/core/input.h"
#include "engine/core/process.h"
#include "engine/graphics/surface.h"
#include "engine/save/records.h"
#include "engine/script/scenario.h"
#include "engine/text/commands.h"
#include "engine/text/font.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/trace.h"
#include "platform/window.h"
#include "tests/support/support.h"

namespace {

using qvtest::json;

std::string S(const std::string& utf8) { return platform::Utf8ToSjis(utf8.c_str()); }

// Collects the trace the engine writes while it lives.
class TraceCapture {
 public:
  TraceCapture() : path_(dir_ / "trace.jsonl") {
    platform::OpenTrace(path_.c_str());
    platform::SetPresentTracing(true);
  }
  ~TraceCapture() {
    platform::SetPresentTracing(false);
    platform::CloseTrace();
  }
  std::vector<json> Events(const std::string& ev) {
    std::vector<json> out;
    std::ifstream in(path_);
    for (std::string line; std::getline(in, line);) {
      json j = json::parse(line);
      if (j["ev"] == ev) out.push_back(j);
    }
    return out;
  }
  // Presents of one cell (the font's pitches), in order.
  std::vector<std::pair<int, int>> CellPresents() {
    std::vector<std::pair<int, int>> out;
    for (const json& j : Events("present"))
      if (j["w"] == qv::g_game.font.charPitch && j["h"] == qv::g_game.font.linePitch)
        out.push_back({j["x"].get<int>(), j["y"].get<int>()});
    return out;
  }

 private:
  qvtest::TempDir dir_;
  std::string path_;
};

class MessageTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    qv::g_pictures[0] = qv::CreateSurface(qv::kWindowDc, 800, 600);
    for (int i = 1; i < qv::kPictureSurfaces; ++i) qv::g_pictures[i] = qv::CreateSurface(qv::g_pictures[0].dc, 800, 600);
    font_ = qv::CreateMessageFont(14, 800, 27, 28, qv::J("ＭＳ ゴシック"), 100, qv::g_pictures[0].dc);
  }
  static void TearDownTestSuite() {
    qv::ReleaseMessageFont(font_);
    for (const qv::Surface& s : qv::g_pictures) qv::ReleaseSurface(s);
  }
  void SetUp() override {
    std::memset(&qv::g_game, 0, sizeof qv::g_game);
    qv::g_game.font = font_;
    qv::g_persist.messageSpeed = 0;
    std::memset(qv::g_speakers, 0, sizeof qv::g_speakers);
    std::memset(qv::g_keyState, 0, sizeof qv::g_keyState);
    ResetLatches();
    qv::g_stopRequest.store(0);
    for (const qv::Surface& s : qv::g_pictures) std::memset(s.pixels, 0, 800 * 600 * 2);
    qv::SetMessageSpeaker("");
  }
  void TearDown() override {
    ResetLatches();
    qv::g_stopRequest.store(0);
    std::memset(qv::g_keyState, 0, sizeof qv::g_keyState);
    platform::ResetClockForTests();
  }
  static void ResetLatches() {
    for (auto* l : {&qv::g_input.leftClick, &qv::g_input.rightClick, &qv::g_input.wheel, &qv::g_input.enter,
                    &qv::g_input.hotS, &qv::g_input.hotL, &qv::g_input.hotP, &qv::g_input.hotB, &qv::g_input.hotE,
                    &qv::g_input.hotQ, &qv::g_input.skipMode})
      l->store(0);
  }
  // Pixels of the display surface that are not black inside a rectangle.
  static int Lit(const qv::Surface& s, int x, int y, int w, int h) {
    int n = 0;
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i) n += *qv::PixelAt(s, i, j) != 0;
    return n;
  }
  static qv::Surface Display() { return qv::g_pictures[0]; }
  static qv::FontRecord font_;
  qvtest::BoxCapture boxes;
};

qv::FontRecord MessageTest::font_;

TEST_F(MessageTest, LineCharDrawsEverythingAndPresentsNothing) {
  TraceCapture trace;
  EXPECT_EQ(qv::LineChar(Display(), 100, 100, 0xFFFFFF, S("あい").c_str()), 1);
  EXPECT_GT(Lit(Display(), 100, 100, 27, 28), 20);
  EXPECT_GT(Lit(Display(), 127, 100, 27, 28), 20);
  EXPECT_EQ(Lit(Display(), 0, 0, 800, 100), 0) << "nothing above the pen";
  EXPECT_TRUE(trace.Events("present").empty());
  EXPECT_TRUE(trace.Events("text").empty()) << "only messages are traced";
}

TEST_F(MessageTest, RevealPresentsCellByCell) {
  TraceCapture trace;
  EXPECT_EQ(qv::CharPutAnime(Display(), 118, 440, 0xFFFFFF, S("あ　い").c_str()), 1);
  using P = std::pair<int, int>;
  EXPECT_EQ(trace.CellPresents(), (std::vector<P>{{118, 440}, {145, 440}, {172, 440}}));
  EXPECT_GT(Lit(Display(), 118, 440, 27, 28), 20);
  EXPECT_EQ(Lit(Display(), 145, 440, 25, 28), 0) << "the full-width space draws nothing";
  auto texts = trace.Events("text");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0]["text"], "あ　い");
}

struct InterruptCase {
  const char* name;
  void (*arrange)();
  int presents;  // of the three cells
  bool leftClickKept, rightClickKept;
};

TEST_F(MessageTest, RevealInterrupts) {
  const std::vector<InterruptCase> cases = {
      {"nothing", [] {}, 3, false, false},
      {"left click (consumed)", [] { qv::g_input.leftClick.store(1); }, 1, false, false},
      {"right click (consumed)", [] { qv::g_input.rightClick.store(1); }, 1, false, false},
      {"skip mode", [] { qv::g_input.skipMode.store(1); }, 1, false, false},
      {"Ctrl held", [] { qv::g_keyState[platform::kVkControl] = 0x80; }, 1, false, false},
      {"S held", [] { qv::g_keyState[static_cast<int>('S')] = 0x80; }, 1, false, false},
      {"Q held", [] { qv::g_keyState[static_cast<int>('Q')] = 0x80; }, 1, false, false},
      {"wheel towards the player", [] { qv::g_input.wheel.store(2); }, 0, false, false},
      {"wheel away does nothing", [] { qv::g_input.wheel.store(1); }, 3, false, false},
      {"requests from before the message are cleared", [] { qv::g_input.hotB.store(1); }, 3, false, false},
      {"request Q does not stop it", [] { qv::g_input.hotQ.store(1); }, 3, false, false},
      {"Enter alone is no click", [] { qv::g_input.enter.store(1); }, 3, false, false},
  };
  for (const auto& c : cases) {
    SetUp();
    TraceCapture trace;
    c.arrange();
    EXPECT_EQ(qv::CharPutAnimeAutoRet(Display(), 118, 440, 0xFFFFFF, S("あいう").c_str(), 24), 1) << c.name;
    EXPECT_EQ(static_cast<int>(trace.CellPresents().size()), c.presents) << c.name;
    EXPECT_EQ(qv::g_input.leftClick.load() != 0, c.leftClickKept) << c.name;
    EXPECT_EQ(qv::g_input.rightClick.load() != 0, c.rightClickKept) << c.name;
    EXPECT_EQ(qv::g_input.wheel.load(), 0) << c.name << ": the wheel latch is read and cleared";
    EXPECT_GT(Lit(Display(), 172, 440, 27, 28), 20) << c.name << ": the whole text is drawn";
  }
}

TEST_F(MessageTest, PacingFollowsTheMessageSpeed) {
  platform::UseSimulatedClock(1000);
  platform::RegisterMainThread();
  for (int speed : {100, 50, 0}) {
    qv::g_persist.messageSpeed = speed;
    uint32_t start = platform::Now();
    EXPECT_EQ(qv::CharPutAnime(Display(), 118, 440, 0xFFFFFF, S("あいう").c_str()), 1);
    EXPECT_EQ(platform::Now() - start, static_cast<uint32_t>(3 * speed)) << speed;
  }
  platform::UnregisterThisThread();
}

TEST_F(MessageTest, QuittingEndsTheReveal) {
  qv::g_stopRequest.store(1);
  TraceCapture trace;
  EXPECT_EQ(qv::CharPutAnime(Display(), 118, 440, 0xFFFFFF, S("あいう").c_str()), 0);
  EXPECT_EQ(trace.CellPresents().size(), 1u);
}

TEST_F(MessageTest, NamePlateForASpeakerNamedInTheText) {
  std::strcpy(qv::g_speakers[4].name, S("ミナ").c_str());
  TraceCapture trace;
  EXPECT_EQ(qv::CharPutAnimeAutoRet(Display(), 118, 440, 0x00FFFF, S("ミナ「はい」").c_str(), 24), 1);
  auto presents = trace.Events("present");
  ASSERT_FALSE(presents.empty());
  EXPECT_EQ(presents[0]["x"], 108);
  EXPECT_EQ(presents[0]["y"], 413);
  EXPECT_EQ(presents[0]["w"], 200);
  EXPECT_EQ(presents[0]["h"], 40);
  EXPECT_GT(Lit(Display(), 108, 413, 54, 27), 20) << "the name is drawn on the plate";
  EXPECT_EQ(trace.CellPresents().front(), (std::pair<int, int>{118, 440})) << "the text starts with 「";
  auto texts = trace.Events("text");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0]["text"], "「はい」");
  EXPECT_EQ(texts[0]["speaker"], "ミナ");
  // a name that is not in the table stays in the text and gets no plate
  SetUp();
  TraceCapture trace2;
  qv::CharPutAnimeAutoRet(Display(), 118, 440, 0xFFFFFF, S("ソウタ「はい」").c_str(), 24);
  EXPECT_EQ(trace2.Events("text")[0]["text"], "ソウタ「はい」");
  EXPECT_EQ(Lit(Display(), 108, 413, 200, 27), 0);
}

TEST_F(MessageTest, TheStatementsSpeakerGoesToTheTrace) {
  qv::SetMessageSpeaker(S("係員").c_str());
  TraceCapture trace;
  qv::CharPutAnime(Display(), 118, 440, 0xFFFFFF, S("「ようこそ」").c_str());
  EXPECT_EQ(trace.Events("text")[0]["speaker"], "係員");
}

TEST_F(MessageTest, HistoryDrawingNeedsNoInput) {
  std::strcpy(qv::g_speakers[0].name, S("係員").c_str());
  qv::g_input.leftClick.store(1);
  TraceCapture trace;
  EXPECT_EQ(qv::CharPutAnimeAutoRetr(Display(), 118, 440, 0x00FFFF, S("係員「あいう」").c_str(), 24), 1);
  EXPECT_TRUE(trace.CellPresents().empty());
  EXPECT_EQ(qv::g_input.leftClick.load(), 1) << "the click is left for the wait";
  EXPECT_GT(Lit(Display(), 118 + 27 * 3, 440, 27, 28), 20);
  EXPECT_GT(Lit(Display(), 108, 413, 54, 27), 20);
  EXPECT_TRUE(trace.Events("text").empty());
}

// ---- the commands ---------------------------------------------------------------

// Runs a command handler over its argument text (what follows the "(").
int RunCommand(int (*handler)(), const std::string& args) {
  std::memset(qv::g_scriptArea, 0, args.size() + 2);
  std::memcpy(qv::g_scriptArea, args.data(), args.size());
  qv::g_scriptLength = static_cast<int32_t>(args.size());
  qv::g_game.scriptPosition = 0;
  return handler();
}

TEST_F(MessageTest, MessageWindowFlag) {
  struct Case {
    const char* args;
    int shown;
    bool message;
  };
  qv::g_persist.G[3] = 1;
  qv::g_game.I[4] = 7;
  const std::vector<Case> cases = {
      {"1)", 1, false}, {"0)", 0, false}, {"@G3)", 1, false}, {"2)", 0, true}, {"@I4)", 0, true}, {"-1)", 0, true},
  };
  for (const auto& c : cases) {
    boxes.texts.clear();
    qv::g_game.messageWindowShown = 1 - c.shown;
    EXPECT_EQ(RunCommand(qv::CmdGraMsgWindowFlg, c.args), 1);
    EXPECT_EQ(qv::g_game.messageWindowShown, c.shown) << c.args;
    EXPECT_EQ(boxes.texts, c.message ? std::vector<std::string>{"GraMsgWindowFlg命令の引数記述が間違っています"}
                                     : std::vector<std::string>{})
        << c.args;
  }
}

TEST_F(MessageTest, FontSetGivesTheSameFontWhateverTheArguments) {
  RunCommand(qv::CmdCharFontSet, "30,900,40,50,Arial)");
  EXPECT_EQ(qv::g_game.font.charPitch, 18);
  EXPECT_EQ(qv::g_game.font.linePitch, 24);
  EXPECT_EQ(qv::g_game.font.pointSize, 14);
  EXPECT_EQ(qv::g_game.font.nominalWeight, 500);
  EXPECT_STREQ(qv::g_game.font.faceName, qv::J("ＭＳ ゴシック"));
  EXPECT_NE(qv::g_game.font.previousObject, 0u);
  EXPECT_EQ(qv::g_game.scriptPosition, 19) << "all five arguments are read";
  font_ = qv::g_game.font;
  // the next message advances by the new pitch
  TraceCapture trace;
  qv::CharPutAnime(Display(), 118, 440, 0xFFFFFF, S("あい").c_str());
  auto presents = trace.CellPresents();
  ASSERT_EQ(presents.size(), 2u);
  EXPECT_EQ(presents[1].first, 118 + 18);
}

TEST_F(MessageTest, MessagePositionSet) {
  qv::g_game.I[2] = 300;
  RunCommand(qv::CmdMsgPosSet, "200,@I2)");
  EXPECT_EQ(qv::g_game.textX, 200);
  EXPECT_EQ(qv::g_game.textY, 300);
}

TEST_F(MessageTest, FreeTextOnAPictureSurface) {
  TraceCapture trace;
  for (auto handler : {qv::CmdLineChar, qv::CmdLineChar2}) {
    std::memset(qv::g_pictures[1].pixels, 0, 800 * 600 * 2);
    qv::g_game.font.renderingMode = 5;
    RunCommand(handler, "1,40,50,511,0,256," + S("赤い字") + ")");
    EXPECT_EQ(qv::g_game.font.renderingMode, 5) << "put back afterwards";
    // red text with its black shadow: pure red pixels (channels taken as their low 8 bits)
    int red = 0, other = 0;
    for (int y = 50; y < 50 + 48; ++y)
      for (int x = 40; x < 40 + 3 * 27 + 20; ++x) {
        uint16_t p = *qv::PixelAt(qv::g_pictures[1], x, y);
        if (p == 0) continue;
        ((p >> 5 & 31) == 0 && (p & 31) == 0 ? red : other)++;
      }
    EXPECT_GT(red, 60);
    EXPECT_EQ(other, 0);
  }
  EXPECT_TRUE(trace.Events("present").empty());
  // a surface number outside the picture surfaces draws nothing and reads its arguments
  std::memset(qv::g_pictures[0].pixels, 0, 800 * 600 * 2);
  EXPECT_EQ(RunCommand(qv::CmdLineChar, "18,40,50,255,255,255,x)"), 1);
  EXPECT_EQ(qv::g_game.scriptPosition, 23);
  EXPECT_EQ(Lit(Display(), 0, 0, 800, 600), 0);
  // inline codes work in free text
  qv::g_persist.G[9] = 5;
  RunCommand(qv::CmdLineChar, "0,40,50,255,255,255,@G9)");
  EXPECT_GT(Lit(Display(), 40, 50, 27, 28), 10);
}

}  // namespace
