// Command 61 through `qv --headless --sim-clock`, on movies ffmpeg makes for
// the tests: the lead-in pause, the frames in the screenshots (scaled to the
// whole window, paced by the clock, gone when the movie ends), the sound in
// --audio-out, the music stopped first, a click or right click that skips,
// a file that cannot play and waits for a click, a system without a movie
// player, and the same screenshots and mix on every run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/game.h"
#include "tests/support/support.h"

namespace {

using qvtest::json;
using qvtest::RunResult;

constexpr uint16_t kGrey = 0x4210;

// Red, green and blue for a second each at 320 x 240 with a 1 kHz tone, as
// an MPEG-1 program stream; and three seconds of ffmpeg's moving test picture.
const char* const kMovies[][2] = {
    {"colours.mpg",
     "-f lavfi -i color=c=red:s=320x240:r=25:d=1 -f lavfi -i color=c=lime:s=320x240:r=25:d=1 "
     "-f lavfi -i color=c=blue:s=320x240:r=25:d=1 -f lavfi -i sine=frequency=1000:sample_rate=44100:duration=3 "
     "-filter_complex [0][1][2]concat=n=3:v=1:a=0[v] -map [v] -map 3 "
     "-c:v mpeg1video -b:v 1M -c:a mp2 -ac 2 -f mpeg"},
    {"moving.mpg",
     "-f lavfi -i testsrc2=size=400x300:rate=25:duration=3 -f lavfi -i sine=frequency=500:duration=3 "
     "-c:v mpeg1video -c:a mp2 -ac 2 -f mpeg"},
};

struct Rgb {
  int r, g, b;
};

class MovieE2eTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    movies_ = new qvtest::TempDir();
    for (const auto& m : kMovies) {
      std::string out;
      int status = qvtest::RunCommand("ffmpeg -nostdin -loglevel error -y " + std::string(m[1]) + " " +
                                          (*movies_ / m[0]),
                                      &out);
      ASSERT_EQ(status, 0) << out;
    }
  }
  static void TearDownTestSuite() {
    delete movies_;
    movies_ = nullptr;
  }

  void SetUp() override {
    game.cg.push_back({"bg.bmp", qvtest::SolidBmp16(800, 600, kGrey)});
    for (const auto& m : kMovies) game.loose[std::string("WAVE/") + m[0]] = qvtest::ReadFile(*movies_ / m[0]);
  }

  // A grey picture and message 1, the movie, then message 2.
  RunResult Play(const std::string& movie, const std::string& input, std::vector<std::string> extra = {}) {
    game.AddScenario("QV.dat", "0(bg,5)\n13(5)\n10(1)\n4(0,0,0)\n&1\"before\"\n61(" + movie + ")\n&2\"after\"\n%\n");
    extra.insert(extra.end(), {"--shots", shots.path, "--timeout-ms", "60000"});
    return game.Run(input + "wait 100\n", extra);
  }

  Rgb Pixel(const std::string& shot, int x, int y) {
    const uint16_t p = qvtest::ShotPixel(shots / (shot + ".png"), x, y);  // 5 bits a channel
    return {(p >> 10) & 31, (p >> 5) & 31, p & 31};
  }
  // Rows 100 to 399, clear of both messages' text, as raw RGB.
  std::string Picture(const std::string& shot) {
    std::string out;
    EXPECT_EQ(qvtest::RunCommand("convert " + shots / (shot + ".png") + " -crop 800x300+0+100 -depth 8 rgb:-", &out), 0);
    return out;
  }

  qvtest::TestGame game;
  qvtest::TempDir shots;
  static qvtest::TempDir* movies_;
};

qvtest::TempDir* MovieE2eTest::movies_ = nullptr;

bool IsGrey(const Rgb& c) { return c.r == 16 && c.g == 16 && c.b == 16; }
bool Dominant(const Rgb& c, char channel) {
  int main = channel == 'r' ? c.r : channel == 'g' ? c.g : c.b;
  int others = c.r + c.g + c.b - main;
  return main > 25 && others < 10;
}

std::vector<json> Events(const RunResult& r, const std::string& ev) {
  std::vector<json> out;
  for (const json& e : r.trace)
    if (e.value("ev", "") == ev) out.push_back(e);
  return out;
}

std::vector<std::string> MovieEvents(const RunResult& r) {
  std::vector<std::string> out;
  for (const json& e : Events(r, "movie")) out.push_back(e.value("event", ""));
  return out;
}

// When the message with this number began to wait; -1 when it never did.
int64_t MessageWaitTime(const RunResult& r, int message) {
  for (const json& e : Events(r, "wait"))
    if (e.value("kind", "") == "message" && e.value("message", -1) == message) return e["t"];
  return -1;
}

int64_t MovieEventTime(const RunResult& r, const std::string& event) {
  for (const json& e : Events(r, "movie"))
    if (e.value("event", "") == event) return e["t"];
  return -1;
}

TEST_F(MovieE2eTest, ItsFramesCoverTheWindowInTimeAndTheWindowComesBackAfterIt) {
  // The click on message 1 at T: the lead-in pause, the movie opened at
  // T + 1000, running from T + 1500 (red, green, blue a second each).
  RunResult r = Play("colours.mpg",
                     "idle 5000\nshot before\nclick 400 300\nwait 1400\nshot lead-in\n"
                     "wait 600\nshot red\nwait 1000\nshot green\nwait 1000\nshot blue\nwait 1500\nshot after\n");
  ASSERT_EQ(r.exitCode, 1) << r.stderrText;
  EXPECT_EQ(MovieEvents(r), (std::vector<std::string>{"open", "end"}));
  const int64_t clickedAt = MessageWaitTime(r, 1);
  const int64_t opened = MovieEventTime(r, "open");
  EXPECT_GE(opened - clickedAt, 1000) << "the pause before the movie";
  EXPECT_LE(opened - clickedAt, 1030);
  // The 3-second movie ends by itself, three seconds after it started to run.
  const int64_t ended = MovieEventTime(r, "end");
  EXPECT_GE(ended - opened, 500 + 3000);
  EXPECT_LE(ended - opened, 500 + 3000 + 50);
  EXPECT_GE(MessageWaitTime(r, 2), ended);

  EXPECT_TRUE(IsGrey(Pixel("lead-in", 400, 100))) << "nothing shows before the movie runs";
  // The 320 x 240 movie fills the 800 x 600 window to its corners.
  for (auto [x, y] : {std::pair{0, 0}, {799, 0}, {0, 599}, {799, 599}, {400, 300}}) {
    EXPECT_TRUE(Dominant(Pixel("red", x, y), 'r')) << x << "," << y;
    EXPECT_TRUE(Dominant(Pixel("green", x, y), 'g')) << x << "," << y;
    EXPECT_TRUE(Dominant(Pixel("blue", x, y), 'b')) << x << "," << y;
  }
  // Afterwards the window shows the engine's picture again, untouched.
  EXPECT_TRUE(IsGrey(Pixel("after", 400, 100)));
  EXPECT_TRUE(Picture("after") == Picture("before"));
}

TEST_F(MovieE2eTest, ItsSoundIsInTheMixWhileItPlays) {
  qvtest::TempDir out;
  const std::string wav = out / "mix.wav";
  RunResult r = Play("colours.mpg", "idle 5000\nclick 400 300\nidle 5000\nwait 4000\n", {"--audio-out", wav});
  ASSERT_EQ(r.exitCode, 1) << r.stderrText;
  const double run = (MovieEventTime(r, "open") + 500) / 1000.0, end = MovieEventTime(r, "end") / 1000.0;
  auto rms = [&](double from, double length) {
    std::string text;
    qvtest::RunCommand("sox " + wav + " -n trim " + std::to_string(from) + " " + std::to_string(length) +
                           " stat 2>&1 | sed -n 's/^RMS *amplitude: *//p'",
                       &text);
    return std::stod(text.empty() ? "-1" : text);
  };
  EXPECT_LT(rms(run - 0.6, 0.5), 0.001) << "silence before the movie runs";
  EXPECT_GT(rms(run + 0.05, 2.8), 0.05) << "the tone while it runs";
  EXPECT_LT(rms(end + 0.05, 0.5), 0.001) << "silence once it has ended";
}

TEST_F(MovieE2eTest, TheMusicStopsBeforeThePauseAndStaysStopped) {
  game.loose["bgm.mid"] = qvtest::OneNoteMidi(60, 64);
  game.AddScenario("QV.dat", "0(bg,5)\n13(5)\n10(1)\n4(0,0,0)\n33(bgm.mid,1)\n&1\"before\"\n61(colours.mpg)\n"
                             "&2\"after\"\n%\n");
  RunResult r = game.Run("idle 5000\nclick 400 300\nidle 5000\nwait 4000\n", {"--timeout-ms", "60000"});
  ASSERT_EQ(r.exitCode, 1) << r.stderrText;
  std::vector<std::string> midi;
  int64_t stopped = -1;
  for (const json& e : Events(r, "midi")) {
    midi.push_back(e.value("event", ""));
    if (e.value("event", "") == "stop") stopped = e["t"];
  }
  EXPECT_EQ(midi, (std::vector<std::string>{"play", "stop"})) << "nothing plays it again after the movie";
  EXPECT_EQ(MovieEventTime(r, "open") - stopped, 1000) << "the music stops, then the pause";
  EXPECT_GE(stopped, MessageWaitTime(r, 1));
}

// Skip mode (the in-game menu's P key) passes read messages; the movie turns
// it off, so the read message after it waits for a click again.
TEST_F(MovieE2eTest, SkipModeIsOffAfterTheMovie) {
  for (const char* between : {"", "61(colours.mpg)\n"}) {
    SCOPED_TRACE(between[0] ? "with the movie" : "without it");
    game.script.clear();
    game.AddScenario("QV.dat", std::string("17(1)\n&1\"one\"\n") + between + "&2\"two\"\n&3\"three\"\n%\n");
    const std::string clickThrough = "idle 5000\nclick 400 300\nidle 8000\nclick 400 300\nidle 5000\nclick 400 300\n";
    ASSERT_EQ(game.Run(clickThrough, {"--timeout-ms", "60000"}).exitCode, 1);  // every message read
    RunResult r = game.Run("idle 5000\nkey P\nwait 8000\n", {"--timeout-ms", "60000"});
    ASSERT_EQ(r.exitCode, 1) << r.stderrText;
    if (between[0]) {
      EXPECT_EQ(MovieEvents(r), (std::vector<std::string>{"open", "end"})) << "skipping passed message 1";
      EXPECT_GE(MessageWaitTime(r, 2), 0) << "message 2 waits for a click";
      EXPECT_EQ(MessageWaitTime(r, 3), -1) << "and has not had one";
    } else {
      EXPECT_EQ(MessageWaitTime(r, 2), -1) << "skipping passes message 2";
      EXPECT_EQ(MessageWaitTime(r, 3), -1) << "and message 3";
      const json* end = qvtest::FindEvent(r, "end");
      ASSERT_NE(end, nullptr);
      EXPECT_EQ(end->value("reason", ""), "end") << "on to the script's end statement";
    }
  }
}

TEST_F(MovieE2eTest, AClickOrARightClickSkipsIt) {
  for (const char* button : {"click", "rclick"}) {
    SCOPED_TRACE(button);
    qvtest::TempDir out;
    const std::string wav = out / "mix.wav";
    RunResult r = Play("colours.mpg",
                       std::string("idle 5000\nclick 400 300\nidle 5000\nwait 200\nshot playing\n") + button +
                           " 100 100\nwait 100\nshot skipped\nwait 1000\n",
                       {"--audio-out", wav});
    ASSERT_EQ(r.exitCode, 1) << r.stderrText;
    EXPECT_EQ(MovieEvents(r), (std::vector<std::string>{"open", "skip"}));
    const int64_t skipped = MovieEventTime(r, "skip");
    EXPECT_GE(skipped - MovieEventTime(r, "open"), 500 + 500 + 200);
    EXPECT_LT(skipped - MovieEventTime(r, "open"), 500 + 500 + 200 + 50);
    EXPECT_GE(MessageWaitTime(r, 2), skipped) << "the script goes on";
    EXPECT_TRUE(Dominant(Pixel("playing", 400, 100), 'r'));
    EXPECT_TRUE(IsGrey(Pixel("skipped", 400, 100)));
    std::string level;
    qvtest::RunCommand("sox " + wav + " -n trim " + std::to_string(skipped / 1000.0 + 0.02) +
                           " 0.5 stat 2>&1 | sed -n 's/^RMS *amplitude: *//p'",
                       &level);
    EXPECT_LT(std::stod(level.empty() ? "1" : level), 0.001) << "the sound stops with the picture";
  }
}

TEST_F(MovieE2eTest, AFileThatCannotPlayWaitsForAClick) {
  game.loose["WAVE/text.mpg"] = "this is not a movie\r\n";
  game.loose["WAVE/empty.avi"] = "";
  for (const char* file : {"missing.mpg", "text.mpg", "empty.avi"}) {
    SCOPED_TRACE(file);
    RunResult r = Play(file, "idle 5000\nshot before\nclick 400 300\nwait 8000\nshot waiting\nclick 400 300\nwait 100\n");
    ASSERT_EQ(r.exitCode, 1) << r.stderrText;
    EXPECT_EQ(MovieEvents(r), (std::vector<std::string>{"fail", "skip"}));
    EXPECT_GT(MessageWaitTime(r, 2) - MessageWaitTime(r, 1), 8000) << "nothing goes on until the click";
    EXPECT_TRUE(Picture("waiting") == Picture("before")) << "the screen stays as it was";
    EXPECT_TRUE(qvtest::EventTexts(r, "errorbox").empty()) << "no message is shown";
  }
}

TEST_F(MovieE2eTest, WithoutAMoviePlayerTheCommandEndsAtOnce) {
  RunResult r = Play("colours.mpg", "idle 5000\nclick 400 300\nidle 5000\nshot after\n", {"--no-movie-player"});
  ASSERT_EQ(r.exitCode, 1) << r.stderrText;
  EXPECT_EQ(MovieEvents(r), (std::vector<std::string>{"end"}));
  const int64_t waited = MovieEventTime(r, "end") - MessageWaitTime(r, 1);
  EXPECT_GE(waited, 1000) << "the pause still comes first";
  EXPECT_LE(waited, 1030);
}

TEST_F(MovieE2eTest, TheSameMovieGivesTheSameScreenshotsAndMixEveryRun) {
  std::vector<std::string> runs;
  for (int run = 0; run < 2; ++run) {
    qvtest::TempDir out;
    RunResult r = Play("moving.mpg",
                       "idle 5000\nclick 400 300\nidle 5000\nshot a\nwait 333\nshot b\nwait 777\nshot c\nwait 3000\n",
                       {"--audio-out", out / "mix.wav"});
    ASSERT_EQ(r.exitCode, 1) << r.stderrText;
    runs.push_back(qvtest::ReadFile(shots / "a.png") + qvtest::ReadFile(shots / "b.png") +
                   qvtest::ReadFile(shots / "c.png") + qvtest::ReadFile(out / "mix.wav"));
  }
  EXPECT_TRUE(runs[0] == runs[1]);
  EXPECT_NE(qvtest::ReadFile(shots / "a.png"), qvtest::ReadFile(shots / "b.png")) << "the picture moves";
}

}  // namespace
