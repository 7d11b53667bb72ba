// Auto mode and the backlog through `qv --headless --sim-clock`: auto mode
// waits for the voice's end and then a pause that grows with the text, and
// stops on a click or at a branch menu without choosing; the backlog lists
// the last 200 messages with their speakers, plays a voice again (the mix
// shows it), closes every way with the picture as it was, and leaves the
// game's trace and dump as they were besides its own events.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/game.h"
#include "tests/support/support.h"

namespace qvtest {
namespace {

constexpr uint16_t kGreen = 0x03E0;
constexpr int kRate = 44100;

// The pause: a second and 60 ms per cell shown at speed 50 (the default),
// twice that at speed 0, a quarter of it at speed 100.
double PauseMs(int cells, int speed = 50) {
  double factor = speed <= 50 ? 2.0 - speed / 50.0 : 1.0 - 0.75 * (speed - 50) / 50.0;
  return (1000 + 60.0 * cells) * factor;
}

const char* const kScene = "17(1)\n0(bg1,5)\n13(5)\n10(1)\n4(0,0,0)\n";

// A 1 kHz tone of the given length, mono 22,050 Hz as the games' voices are.
std::string Tone(const TempDir& dir, double seconds) {
  std::string path = dir / "tone.wav", out;
  EXPECT_EQ(RunCommand("sox -n -r 22050 -b 16 -c 1 " + path + " synth " + std::to_string(seconds) +
                           " sine 1000 vol 0.5",
                       &out),
            0)
      << out;
  return ReadFile(path);
}

double T(const json& e) { return e.value("t", 0.0); }

// The time of the first event of kind ev whose key equals value.
double TimeOf(const RunResult& r, const std::string& ev, const std::string& key, const json& value) {
  for (const json& e : r.trace)
    if (e.value("ev", "") == ev && e.contains(key) && e[key] == value) return T(e);
  ADD_FAILURE() << "no " << ev << " with " << key << " = " << value.dump();
  return -1;
}

double MessageWaitAt(const RunResult& r, int message) {
  for (const json& e : r.trace)
    if (e.value("ev", "") == "wait" && e.value("kind", "") == "message" && e.value("message", -1) == message)
      return T(e);
  ADD_FAILURE() << "no wait at message " << message;
  return -1;
}

// The RMS level of the mix's left channel over [fromMs, toMs).
double MixLevel(const std::string& wav, double fromMs, double toMs) {
  size_t frames = wav.size() > 44 ? (wav.size() - 44) / 4 : 0;
  size_t a = static_cast<size_t>(fromMs * kRate / 1000), b = std::min(frames, static_cast<size_t>(toMs * kRate / 1000));
  if (a >= b) return 0;
  double sum = 0;
  for (size_t i = a; i < b; ++i) {
    int16_t s;
    std::memcpy(&s, wav.data() + 44 + 4 * i, 2);
    sum += static_cast<double>(s) * s;
  }
  return std::sqrt(sum / static_cast<double>(b - a)) / 32768.0;
}

class AutoBacklogTest : public ::testing::Test {
 protected:
  void SetUp() override { game.cg.push_back({"bg1.bmp", SolidBmp16(800, 600, kGreen)}); }
  RunResult Play(const std::string& script, const std::string& input, bool mix = false) {
    game.script.clear();
    game.AddScenario("QV.dat", kScene + script + "%\n");
    std::filesystem::remove(game.dir / "QVSave.dat");  // every run starts as the first
    std::vector<std::string> extra = {"--shots", shots.path, "--timeout-ms", "600000"};
    if (mix) extra.insert(extra.end(), {"--audio-out", game.dir / "mix.wav"});
    extra.insert(extra.begin(), {"--game", game.Build()});
    RunResult r = RunQv(extra, input + "end\n", true, config.path);
    EXPECT_EQ(r.exitCode, 1) << r.stderrText;
    EXPECT_TRUE(TraceEvents(r, "errorbox").empty()) << r.stderrText;
    return r;
  }
  std::string Shot(const std::string& name) const { return ReadFile(shots / (name + ".png")); }

  // The player's auto speed in the settings file of the test game (titled "Quorvane").
  void SetAutoSpeed(int speed) {
    std::filesystem::create_directories(config / "qv");
    WriteFile(config / "qv/Quorvane.toml", "[auto]\nspeed = " + std::to_string(speed) + "\n");
  }

  TestGame game;
  TempDir shots, sox, config;
};

// A voiced message of two cells with a three-second voice, then an unvoiced
// one of twelve: the first waits for the voice and then its pause, the second
// its longer pause from the start of its wait; auto mode goes on by itself,
// at the player's speed.
TEST_F(AutoBacklogTest, AutoModeWaitsForTheVoiceThenAPauseThatGrowsWithTheText) {
  game.loose["Wave/v01.wav"] = Tone(sox, 3.0);
  for (int speed : {50, 0, 100}) {
    SCOPED_TRACE("speed " + std::to_string(speed));
    SetAutoSpeed(speed);
    RunResult r = Play("#係員=v01\n&1\"はい\"\n&2\"これは長めの文章ですよね\"\n&3\"終わり\"\n",
                       "idle 5000\nkey A\nwait 30000\n");
    std::vector<json> autos = TraceEvents(r, "auto");
    ASSERT_EQ(autos.size(), 1u) << "on once, never off";
    EXPECT_EQ(autos[0]["on"], 1);

    double voice = TimeOf(r, "sound", "name", "v01");
    double second = TimeOf(r, "text", "text", "これは長めの文章ですよね");
    EXPECT_GE(second, voice + 3000 + PauseMs(2, speed)) << "not before the voice has ended and the pause has passed";
    EXPECT_LE(second, voice + 3000 + PauseMs(2, speed) + 30);

    double third = TimeOf(r, "text", "text", "終わり");
    double waited = third - MessageWaitAt(r, 2);
    EXPECT_GE(waited, PauseMs(12, speed));
    EXPECT_LE(waited, PauseMs(12, speed) + 30);
  }
}

// Auto mode ends on a click (which goes on as a click does) and at a branch
// menu, which it never answers; the A key turns it off as it turned it on.
TEST_F(AutoBacklogTest, AutoModeStopsOnAClickAKeyAndAtAMenu) {
  const std::string menu =
      "&1\"一\"\n&2\"二\"\n"
      "44(0,0,0,0,300,32,0,0,0,250,150,262,154,a)\n44(1,0,0,0,300,32,0,0,0,250,200,262,204,b)\n"
      "53(@I4,6)\n39(@I4)\n&3\"選んだ\"\n";
  const std::string plain = "&1\"一\"\n&2\"二\"\n&3\"三\"\n";
  struct Case {
    const char* name;
    std::string script, input, why;
    std::vector<std::string> texts;
  } cases[] = {
      {"click", plain, "idle 5000\nkey A\nwait 300\nclick 400 300\nwait 20000\n", "click", {"一", "二"}},
      {"A again", plain, "idle 5000\nkey A\nwait 300\nkey A\nwait 20000\n", "key", {"一"}},
      {"menu", menu, "idle 5000\nkey A\nwait 20000\n", "menu", {"一", "二"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunResult r = Play(c.script, c.input);
    std::vector<json> autos = TraceEvents(r, "auto");
    ASSERT_EQ(autos.size(), 2u);
    EXPECT_EQ(autos[1]["on"], 0);
    EXPECT_EQ(autos[1]["why"], c.why);
    EXPECT_EQ(EventTexts(r, "text"), c.texts);
    // the end of the run leaves the menu as quitting does (255), never with a choice
    EXPECT_EQ(r.dump["I"][4], c.name == std::string("menu") ? 255 : 0);
  }
}

// Messages 1..205, every other one spoken by 係員: the backlog keeps the last
// 200 in order with their speakers, the newest at the bottom, and scrolls.
TEST_F(AutoBacklogTest, TheBacklogListsTheLast200MessagesWithTheirSpeakers) {
  std::string script, input = "idle 5000\n";
  for (int i = 1; i <= 205; ++i) {
    std::string n = std::to_string(i);
    script += i % 2 ? "!" + n + "\"係員「第" + n + "」\"\n" : "&" + n + "\"地の文" + n + "\"\n";
    if (i < 205) input += "click 400 300\nidle 5000\n";
  }
  RunResult r = Play(script, input + "key PRIOR\nwheel up\nwheel up\nkey DOWN\nkey PRIOR\nclick 776 42\nkey ESCAPE\n");
  std::vector<json> log = TraceEvents(r, "backlog");
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[0]["event"], "open");
  EXPECT_EQ(log[0]["count"], 200);
  EXPECT_EQ(log[0]["oldest"], "地の文6") << "messages 1 to 5 were dropped";

  const json& lines = log[1]["lines"];
  ASSERT_GE(lines.size(), 3u);
  const json& newest = lines[lines.size() - 1];
  EXPECT_EQ(newest["entry"], 199);
  EXPECT_EQ(newest["speaker"], "係員");
  EXPECT_EQ(newest["text"], "「第205」");
  const json& before = lines[lines.size() - 2];
  EXPECT_EQ(before["speaker"], "");
  EXPECT_EQ(before["text"], "地の文204");
  for (size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(lines[i]["entry"], lines[i - 1]["entry"].get<int>() + 1);

  // wheel up twice, arrow down once: one row above the bottom
  int bottom = log[1]["top"];
  EXPECT_EQ(log[2]["top"], bottom - 1);
  EXPECT_EQ(log[3]["top"], bottom - 2);
  EXPECT_EQ(log[4]["top"], bottom - 1);
  // Page Up: a page of rows up; a click at the scroll bar's top: the oldest message on top
  ASSERT_EQ(log.size(), 8u);
  EXPECT_LT(log[5]["top"].get<int>(), bottom - 10);
  EXPECT_EQ(log[6]["top"], 0);
  EXPECT_EQ(log[6]["lines"][0]["entry"], 0);
  EXPECT_EQ(log[6]["lines"][0]["text"], "地の文6");
  EXPECT_EQ(log.back()["event"], "close");
  EXPECT_EQ(log.back()["why"], "escape");
  EXPECT_TRUE(TraceEvents(r, "msgbox").empty()) << "Escape closed the backlog, not the game";
}

// The backlog breaks a message's lines where the message window broke them:
// two one-byte characters share a cell, and after the font command (a
// narrower pitch, more cells on the backlog's rows than on the window's) a
// line still ends after the window's 24 cells, so a translation that pads its
// lines with spaces to break between words reads the same in both.
TEST_F(AutoBacklogTest, TheBacklogBreaksLinesWhereTheWindowBrokeThem) {
  const std::string fullWidth25 = [] {
    std::string s;
    for (int i = 0; i < 25; ++i) s += "あ";
    return s;
  }();
  struct Case {
    const char* font;  // the font command before the message, or ""
    std::string text;
    int rows;
  } cases[] = {
      {"", std::string(40, 'a'), 1},       // 20 cells
      {"", std::string(50, 'a'), 2},       // 25 cells: 24 and 1
      {"20(0,0,0,0,0)\n", fullWidth25, 2},  // the backlog's rows hold 37 cells at this pitch
  };
  for (const Case& c : cases) {
    RunResult r = Play(std::string(c.font) + "!1\"" + c.text + "\"\n", "idle 5000\nkey PRIOR\nkey ESCAPE\n");
    std::vector<json> log = TraceEvents(r, "backlog");
    ASSERT_GE(log.size(), 2u) << c.text;
    EXPECT_EQ(log[1]["rows"], c.rows) << c.font << c.text;
  }
}

// Each way of closing shows the picture exactly as before; the page itself
// is the picture dimmed with the log over it.
TEST_F(AutoBacklogTest, TheBacklogClosesEachWayWithThePictureAsBefore) {
  struct Case {
    const char* name;
    std::string open, close, why;
  } cases[] = {
      {"wheel down past the end", "wheel up\n", "wheel down\n", "wheel"},
      {"right click", "key PRIOR\n", "rclick 400 300\n", "right"},
      {"escape", "wheel up\n", "key ESCAPE\n", "escape"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunResult r = Play("!1\"係員「いらっしゃいませ」\"\n&2\"二つ目\"\n",
                       "idle 5000\nclick 400 300\nidle 5000\nwait 100\nshot before\n" + c.open +
                           "wait 100\nshot open\n" + c.close + "wait 100\nshot after\n");
    std::vector<json> log = TraceEvents(r, "backlog");
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back()["why"], c.why);
    EXPECT_EQ(Shot("after"), Shot("before"));
    EXPECT_NE(Shot("open"), Shot("before"));
    EXPECT_EQ(ShotPixel(shots / "open.png", 10, 10), 0x00E0) << "the green picture at a quarter";
    EXPECT_EQ(EventTexts(r, "text").size(), 2u) << "the click that opened nothing did not go on";
  }
}

// A click on the voiced line plays its voice again: the mix has the tone
// after the click and silence before it.
TEST_F(AutoBacklogTest, AClickOnAVoicedLineReplaysItsVoice) {
  game.loose["Wave/v01.wav"] = Tone(sox, 1.0);
  RunResult r = Play("#係員=v01\n&1\"「声」\"\n&2\"静か\"\n",
                     "idle 5000\nclick 400 300\nidle 5000\nwait 1500\nwheel up\nwait 500\nclick 300 45\nwait 2000\n",
                     true);
  std::vector<json> replays;
  for (const json& e : TraceEvents(r, "backlog"))
    if (e["event"] == "replay") replays.push_back(e);
  ASSERT_EQ(replays.size(), 1u);
  EXPECT_EQ(replays[0]["voice"], "v01");
  EXPECT_EQ(replays[0]["played"], 1);
  EXPECT_EQ(replays[0]["entry"], 0);
  json lines = TraceEvents(r, "backlog")[1]["lines"];
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["voiced"], 1);
  EXPECT_EQ(lines[0]["speaker"], "係員") << "the voice line's speaker";
  EXPECT_EQ(lines[1]["voiced"], 0);
  std::string wav = ReadFile(game.dir / "mix.wav");
  double at = T(replays[0]);
  EXPECT_LT(MixLevel(wav, at - 400, at - 20), 0.001);
  EXPECT_NEAR(MixLevel(wav, at + 20, at + 900), 0.5 / std::sqrt(2.0), 0.02);
  EXPECT_EQ(TraceEvents(r, "sound").size(), 2u) << "the voice line's and the stop after message 1; no more";
}

// The same game played with and without a visit to the backlog: the same
// dump, and the same trace once the backlog's own events, the times and the
// repeated wait announcements are left out.
TEST_F(AutoBacklogTest, TheBacklogChangesNothingTheGameRecords) {
  const std::string script = "53(@I3,7)\n!1\"係員「一つ目」\"\n51(@C1,ok)\n&2\"二つ目\"\n53(@I3,8)\n&3\"三\"\n";
  const std::string steps = "idle 5000\nclick 400 300\nidle 5000\n";
  RunResult plain = Play(script, steps + "click 400 300\nidle 5000\n");
  RunResult visited = Play(script, steps + "wheel up\nwait 200\nkey UP\nwait 200\nrclick 400 300\nidle 5000\n"
                                           "click 400 300\nidle 5000\n");
  auto events = [](const RunResult& r) {
    std::vector<json> out;
    for (json e : r.trace) {
      std::string ev = e.value("ev", "");
      if (ev == "backlog" || ev == "end" || ev == "exit") continue;
      e.erase("t");
      if (!out.empty() && out.back() == e) continue;
      out.push_back(e);
    }
    return out;
  };
  EXPECT_FALSE(TraceEvents(visited, "backlog").empty());
  EXPECT_EQ(events(visited), events(plain));
  EXPECT_EQ(visited.dump, plain.dump);
}

}  // namespace
}  // namespace qvtest
