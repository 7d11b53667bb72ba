// Sound and music end to end: games with WAVs made by sox and MIDI files
// written byte by byte, run by `qv --headless --sim-clock --audio-out`, and
// judged by the mix itself (the level of 10 ms windows at engine times taken
// from the trace), the trace and the dump.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/script/compile.h"
#include "tests/support/game.h"

namespace qvtest {
namespace {

constexpr int kRate = 44100;

std::string Compiled(const std::string& source) {
  std::string bytes, error;
  EXPECT_EQ(qv::CompileScenario(source, &bytes, kTestScriptKey, &error), 1) << error;
  return bytes;
}

// A sine WAV from sox: level is sox's vol (0..1).
std::string SoxWave(const TempDir& dir, double seconds, int hz, double level, const std::string& format = "-b 16 -c 1") {
  std::string path = dir / "sox.wav", out;
  std::string cmd = "sox -n -r 22050 " + format + " " + path + " synth " + std::to_string(seconds) + " sine " +
                    std::to_string(hz) + " vol " + std::to_string(level) + " 2>&1";
  EXPECT_EQ(RunCommand(cmd, &out), 0) << out;
  return ReadFile(path);
}

struct Mix {
  std::vector<int16_t> pcm;  // interleaved stereo
  // The RMS level of the left channel over [fromMs, toMs), as a fraction of full scale.
  double Level(double fromMs, double toMs) const {
    size_t a = static_cast<size_t>(fromMs * kRate / 1000), b = static_cast<size_t>(toMs * kRate / 1000);
    b = std::min(b, pcm.size() / 2);
    if (a >= b) return 0;
    double sum = 0;
    for (size_t i = a; i < b; ++i) sum += static_cast<double>(pcm[2 * i]) * pcm[2 * i];
    return std::sqrt(sum / static_cast<double>(b - a)) / 32768.0;
  }
  double Ms() const { return static_cast<double>(pcm.size() / 2) * 1000.0 / kRate; }
};

Mix ReadMix(const std::string& path) {
  std::string bytes = ReadFile(path);
  Mix m;
  if (bytes.size() < 44) return m;
  m.pcm.resize((bytes.size() - 44) / 2);
  std::memcpy(m.pcm.data(), bytes.data() + 44, m.pcm.size() * 2);
  return m;
}

double T(const json& e) { return e.value("t", 0.0); }

// The same game run twice gives the same mix, sample for sample.
class SoundGame : public ::testing::Test {
 protected:
  // The default input lets the script run until it halts.
  RunResult Run(const std::string& source, const std::string& input = "idle 60000\n", std::vector<std::string> extra = {}) {
    game.script.push_back({"QV.dat", Compiled(source)});
    extra.push_back("--audio-out");
    extra.push_back(game.dir / "mix.wav");
    RunResult r = game.Run(input, extra);
    mix = ReadMix(game.dir / "mix.wav");
    return r;
  }
  // Settings in the save file before the run (a first run writes the file).
  void SetSettings(const std::string& settings) {
    game.script.push_back({"QV.dat", Compiled("53(@I1,1)\n")});
    game.Run("", {});
    game.script.clear();
    std::string out;
    std::string cmd = QvTool() + " save edit --profile " + (game.dir / "qv-profile.toml") + " " +
                      (game.dir / "QVSave.dat") + " " + settings + " 2>&1";
    ASSERT_EQ(RunCommand(cmd, &out), 0) << out;
  }
  TestGame game;
  TempDir sox;
  Mix mix;
};

const double kVoice = 0.5 / std::sqrt(2.0);   // the RMS of a sine at vol 0.5
const double kEffect = 0.2 / std::sqrt(2.0);  // at vol 0.2

TEST_F(SoundGame, AVoicePlaysOverItsMessageStopsOnAdvanceAndCutsALoopingEffect) {
  game.loose["Wave/se01.wav"] = SoxWave(sox, 0.25, 300, 0.2);
  game.loose["Wave/v01.wav"] = SoxWave(sox, 3.0, 1000, 0.5);
  RunResult r = Run("30(se01,1)\n47(1000)\n#係員=v01\n&1\"「こんにちは」\"\n47(500)\n",
                    "idle\nwait 600\nclick 400 300\nidle\n");
  ASSERT_EQ(r.exitCode, 1) << r.stderrText;
  std::vector<json> sounds = TraceEvents(r, "sound");
  ASSERT_EQ(sounds.size(), 3u) << r.stderrText;
  EXPECT_EQ(sounds[0].value("name", ""), "se01");
  EXPECT_EQ(sounds[1].value("name", ""), "v01");
  EXPECT_EQ(sounds[2].value("mode", 0), 3);  // the advanced message's stop
  double effect = T(sounds[0]), voice = T(sounds[1]), stop = T(sounds[2]);
  ASSERT_GT(stop - voice, 500);
  EXPECT_NEAR(mix.Level(effect + 100, effect + 900), kEffect, 0.01);  // it loops past its 250 ms
  EXPECT_NEAR(mix.Level(voice + 20, stop - 20), kVoice, 0.01);       // the voice alone: the effect stopped
  EXPECT_LT(mix.Level(stop + 20, stop + 400), 0.001);               // nothing after the advance
  EXPECT_TRUE(TraceEvents(r, "errorbox").empty());
  EXPECT_EQ(r.dump["sound"]["wave_name"], "se01");
  EXPECT_EQ(r.dump["sound"]["wave_state"], 1);

  // the same game again: the same mix, sample for sample
  std::vector<int16_t> first = mix.pcm;
  game.script.clear();
  Run("30(se01,1)\n47(1000)\n#係員=v01\n&1\"「こんにちは」\"\n47(500)\n", "idle\nwait 600\nclick 400 300\nidle\n");
  EXPECT_TRUE(first == mix.pcm);
}

TEST_F(SoundGame, ALooseFileWinsOverThePackAndWhatCannotPlaySaysSo) {
  game.loose["Wave/dup.wav"] = SoxWave(sox, 0.5, 1000, 0.5);
  game.wave.push_back({"dup.wav", SoxWave(sox, 0.5, 1000, 0.2)});
  game.wave.push_back({"packed.wav", SoxWave(sox, 0.5, 1000, 0.2, "-e ima-adpcm -c 2")});
  game.wave.push_back({"huge.wav", std::string(2048001, 'R')});  // one byte more than the sound buffer
  game.loose["Wave/ulaw.wav"] = SoxWave(sox, 0.5, 1000, 0.5, "-e u-law -c 1");
  RunResult r = Run("W01,\n30(dup,0)\n47(300)\n30(packed,0)\n47(300)\n30(huge,0)\n30(ulaw,0)\n30(dup,7)\n47(100)\n");
  ASSERT_EQ(r.exitCode, 1) << r.stderrText;
  std::vector<json> sounds = TraceEvents(r, "sound");
  ASSERT_EQ(sounds.size(), 5u);
  EXPECT_EQ(sounds[0].value("name", ""), "W01");  // the 'W' statement's whole token
  EXPECT_NEAR(mix.Level(T(sounds[1]) + 20, T(sounds[1]) + 280), kVoice, 0.01);
  EXPECT_NEAR(mix.Level(T(sounds[2]) + 20, T(sounds[2]) + 280), kEffect, 0.01);
  EXPECT_EQ(EventTexts(r, "errorbox"),
            (std::vector<std::string>{"W01.wavファイルが読み込めませんでした", "Ｗａｖ再生できませんでした",
                                      "huge.wavファイルが読み込めませんでした", "Ｗａｖ再生できませんでした",
                                      "Ｗａｖ再生できませんでした", "Ｗａｖｅ再生形式エラー"}));
}

TEST_F(SoundGame, WithVoiceOffNothingPlays) {
  game.loose["Wave/se01.wav"] = SoxWave(sox, 0.25, 300, 0.2);
  SetSettings("--set-setting voice_on=0");
  RunResult r = Run("30(se01,1)\n47(300)\n30(se01,2)\n47(100)\n30(se01,0)\n47(300)\n");
  ASSERT_EQ(r.exitCode, 1) << r.stderrText;
  EXPECT_EQ(TraceEvents(r, "sound").size(), 3u);
  ASSERT_GT(mix.Ms(), 700);
  EXPECT_EQ(mix.Level(0, mix.Ms()), 0.0);
  EXPECT_EQ(r.dump["sound"]["wave_state"], 0);  // the command records all the same
}

// A held organ note, 1 s, repeating: the longest quiet stretch across the
// loops is the gap.
TEST_F(SoundGame, AMidiPieceRepeatsWithoutAGapAndTheSameRequestGoesOn) {
  std::string organ = Bytes({0x00, 0xC0, 19, 0x00, 0x90, 60, 110, 0x81, 0x40, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00});
  game.loose["Bgm.mid"] = MidiFile(0, 96, {organ});  // 192 ticks: one second
  RunResult r = Run("33(bgm.mid,0)\n47(1500)\n33(BGM.MID,1)\n47(2000)\n");
  ASSERT_EQ(r.exitCode, 1) << r.stderrText;
  std::vector<json> midi = TraceEvents(r, "midi");
  std::vector<std::string> events;
  for (const json& e : midi) events.push_back(e.value("event", ""));
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events[0], "play");
  EXPECT_EQ(std::count(events.begin(), events.end(), "play"), 1);  // the second request went on
  EXPECT_GE(std::count(events.begin(), events.end(), "end"), 3);
  double start = T(midi[0]);
  double quietest = 1, longestGap = 0, gap = 0;
  for (double t = start + 100; t < start + 3400; t += 1) {
    double level = mix.Level(t, t + 1);
    quietest = std::min(quietest, mix.Level(t, t + 10));
    gap = level < 0.002 ? gap + 1 : 0;
    longestGap = std::max(longestGap, gap);
  }
  EXPECT_LE(longestGap, 20) << "the loop left a gap";
  EXPECT_GT(mix.Level(start + 100, start + 3400), 0.01);  // the organ sounds
  EXPECT_EQ(r.dump["sound"]["midi_name"], "BGM.MID");
  EXPECT_EQ(r.dump["sound"]["midi_state"], 5);
}

TEST_F(SoundGame, WithMusicOffRequestsAreRecordedWithoutPlaying) {
  game.loose["bgm.mid"] = OneNoteMidi(60, 4);
  SetSettings("--set-setting music_on=0");
  RunResult r = Run("33(bgm.mid,0)\n47(500)\n35(x.wav,1)\n31(3,0)\n47(100)\n");
  ASSERT_EQ(r.exitCode, 1) << r.stderrText;
  EXPECT_TRUE(TraceEvents(r, "midi").empty());
  EXPECT_TRUE(TraceEvents(r, "errorbox").empty());  // no wave music was opened
  EXPECT_EQ(mix.Level(0, mix.Ms()), 0.0);
  json sound = r.dump["sound"];
  EXPECT_EQ(sound["midi_name"], "bgm.mid");
  EXPECT_EQ(sound["midi_state"], 4);
  EXPECT_EQ(sound["bgm_wave_state"], 8);
  EXPECT_EQ(sound["cd_track"], 3);
  EXPECT_EQ(sound["cd_state"], 1);
}

TEST_F(SoundGame, CdTracksPlayFromRipsAndAMissingOneLeavesTheScriptRunning) {
  std::string out;
  ASSERT_EQ(RunCommand("sox -n -r 44100 -c 2 " + (sox / "t.ogg") + " synth 3 sine 500 vol 0.5 2>&1", &out), 0) << out;
  game.loose["CD/TRACK02.ogg"] = ReadFile(sox / "t.ogg");
  RunResult r = Run("31(5,0)\n53(@I1,1)\n31(2,1)\n47(2500)\n32(@I2)\n31(2,2)\n47(200)\n32(@G2)\n");
  ASSERT_EQ(r.exitCode, 1) << r.stderrText;
  std::vector<json> cd = TraceEvents(r, "cd");
  ASSERT_GE(cd.size(), 3u);
  EXPECT_EQ(cd[0].value("track", 0), 5);
  EXPECT_EQ(cd[0].value("missing", 0), 1);
  EXPECT_EQ(cd[1].value("track", 0), 2);
  EXPECT_EQ(cd[1].value("event", ""), "play");
  EXPECT_EQ(cd[2].value("event", ""), "stop");
  const json& dump = r.dump;
  EXPECT_EQ(dump["I"][1], 1);  // the script went on past the missing track
  EXPECT_EQ(dump["I"][2], 2);  // the play time, in seconds
  EXPECT_NEAR(mix.Level(T(cd[1]) + 100, T(cd[1]) + 2400), kVoice, 0.02);
  EXPECT_LT(mix.Level(T(cd[2]) + 20, T(cd[2]) + 180), 0.001);
  EXPECT_EQ(EventTexts(r, "errorbox"), (std::vector<std::string>{"PlayTimeGetCD命令の第１引数が不正です"}));
}

TEST_F(SoundGame, StreamedWaveMusicPlaysOnceOrRepeatingAndAMissingFileSaysSoOnce) {
  game.loose["Music.wav"] = SoxWave(sox, 1.5, 700, 0.5);
  RunResult r = Run(
      "35(music.wav,1)\n47(1300)\n36(@I3)\n47(1000)\n36(@I4)\n35(0,2)\n47(200)\n35(none.wav,0)\n47(50)\n"
      "35(music.wav,0)\n47(1800)\n");
  ASSERT_EQ(r.exitCode, 1) << r.stderrText;
  std::vector<json> wave = TraceEvents(r, "bgmwave");
  ASSERT_EQ(wave.size(), 4u);
  EXPECT_EQ(wave[0].value("event", ""), "play");
  EXPECT_EQ(wave[1].value("event", ""), "stop");
  EXPECT_EQ(wave[2].value("event", ""), "fail");
  EXPECT_NEAR(mix.Level(T(wave[0]) + 20, T(wave[0]) + 2250), kVoice, 0.02);  // past its 1.5 s: it repeats
  EXPECT_LT(mix.Level(T(wave[1]) + 20, T(wave[1]) + 180), 0.001);
  EXPECT_NEAR(mix.Level(T(wave[3]) + 20, T(wave[3]) + 1480), kVoice, 0.02);
  EXPECT_LT(mix.Level(T(wave[3]) + 1520, T(wave[3]) + 1780), 0.001);  // once only
  EXPECT_EQ(r.dump["I"][3], 1);  // seconds into the piece
  EXPECT_EQ(r.dump["I"][4], 0);  // into its second time round
  std::vector<std::string> boxes = EventTexts(r, "errorbox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].rfind("ＷＡＶＥ再生できません FileName ", 0), 0u) << boxes[0];
  EXPECT_NE(boxes[0].find("none.wav error code 275"), std::string::npos) << boxes[0];
}

}  // namespace
}  // namespace qvtest

namespace qvtest {
namespace {

TEST_F(SoundGame, ASoundFontThatCannotLoadLeavesMidiKeepingTimeSilently) {
  game.profile += "\n[music]\nsoundfont = \"fonts/none.sf2\"\n";
  game.loose["bgm.mid"] = OneNoteMidi(60, 2);  // one second
  RunResult r = Run("33(bgm.mid,0)\n47(2500)\n");
  ASSERT_EQ(r.exitCode, 1) << r.stderrText;
  std::vector<std::string> events = EventTexts(r, "midi", "event");
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events[0], "nosoundfont");
  const json* why = FindEvent(r, "midi");
  EXPECT_NE(why->value("why", "").find(game.dir.path + "/fonts/none.sf2"), std::string::npos) << *why;
  EXPECT_EQ(events[1], "play");
  EXPECT_EQ(std::count(events.begin(), events.end(), "end"), 2);
  EXPECT_EQ(mix.Level(0, mix.Ms()), 0.0);
}

}  // namespace
}  // namespace qvtest

namespace qvtest {
namespace {

// Every command's bad mode or argument: its message, and the records stay.
TEST_F(SoundGame, BadModesAndArgumentsShowTheirMessagesAndRecordNothing) {
  RunResult r = Run("30(x,3)\n31(4,3)\n33(x.mid,-1)\n35(x.wav,3)\n32(5)\n34(@G1)\n36(@C1)\n34(@I7)\n30(dup,2)\n");
  ASSERT_EQ(r.exitCode, 1) << r.stderrText;
  EXPECT_EQ(EventTexts(r, "errorbox"),
            (std::vector<std::string>{"Ｗａｖｅ再生形式エラー", "ＣＤ再生形式エラー", "ＭＩＤＩ再生形式エラー",
                                      "ＢＧＭＷＡＶＥ再生形式エラー", "PlayTimeGetCD命令の第１引数が不正です",
                                      "PlayTimeGetMIDI命令の第１引数が不正です",
                                      "PlayTimeGetBGMWAVE命令の第１引数が不正です"}));
  const json& sound = r.dump["sound"];
  EXPECT_EQ(sound["cd_state"], 3);  // a new save file's values
  EXPECT_EQ(sound["midi_state"], 6);
  EXPECT_EQ(sound["bgm_wave_state"], 9);
  EXPECT_EQ(sound["wave_name"], "");  // mode 2 records no name, whatever it was given
  EXPECT_EQ(sound["wave_state"], 2);
  EXPECT_EQ(r.dump["I"][7], 0);
}

TEST_F(SoundGame, AVoiceLineNeedsItsEqualsSignAndIsSkippedWhileCtrlIsHeld) {
  game.loose["Wave/v01.wav"] = SoxWave(sox, 0.3, 1000, 0.5);
  RunResult r = Run("#係員\n&1\"一\"\n#係員=v01\n&2\"二\"\n#係員=v01\n&3\"三\"\n",
                    "idle\nclick 400 300\nidle\nkeydown CONTROL\nclick 400 300\nidle\nkeyup CONTROL\nclick 400 300\nidle\n");
  ASSERT_EQ(r.exitCode, 1) << r.stderrText;
  std::vector<std::string> names = EventTexts(r, "sound", "name");
  // message 1 has no voice; message 2's plays; message 3's is skipped with Ctrl down
  EXPECT_EQ(std::count(names.begin(), names.end(), "v01"), 1) << r.stderrText;
}

}  // namespace
}  // namespace qvtest

namespace qvtest {
namespace {

// Music off at the start: the request is only recorded, and switching music
// on in the config window starts the recorded piece.
TEST_F(SoundGame, SwitchingMusicOnInTheConfigWindowStartsTheRecordedPiece) {
  std::string organ = Bytes({0x00, 0xC0, 19, 0x00, 0x90, 60, 110, 0x81, 0x40, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00});
  game.loose["Bgm.mid"] = MidiFile(0, 96, {organ});
  SetSettings("--set-setting music_on=0");
  RunResult r = Run("33(bgm.mid,0)\n47(500)\n88(0)\n47(1500)\n", "idle\nselect 1013 0\npress 1\nidle\n");
  ASSERT_EQ(r.exitCode, 1) << r.stderrText;
  std::vector<json> midi = TraceEvents(r, "midi");
  ASSERT_FALSE(midi.empty()) << r.stderrText;
  EXPECT_EQ(midi[0].value("event", ""), "play");
  EXPECT_EQ(midi[0].value("name", ""), "bgm.mid");
  double started = T(midi[0]);
  EXPECT_GT(started, 500);  // not before the window
  EXPECT_LT(mix.Level(0, started), 0.0001);
  EXPECT_GT(mix.Level(started + 50, started + 1000), 0.01);
  EXPECT_EQ(r.dump["settings"].value("music_on", -1), 1);
}

}  // namespace
}  // namespace qvtest
