// Games run straight from an ISO 9660 image (`qv --game disc.iso`): the game
// drive reads the image and its root is the working folder, so the packs,
// the profile, the icon, the soundfont and the loose media files all come
// from it. A run from the image shows, mixes and traces what the same game
// gives from a folder; the saves go to the player's own folder, never the
// disc; what is not an image is refused.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/disc.h"
#include "tests/support/game.h"
#include "tests/support/support.h"

namespace qvtest {
namespace {

constexpr uint16_t kGrey = 0x4210;
const char* const kSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// What a run leaves to compare: the trace, the screenshots and the mix.
struct Outcome {
  RunResult run;
  std::vector<std::string> traceLines;
  std::vector<std::string> shots;
  std::string mix;
};

// The trace, an event a line.
std::vector<std::string> Lines(const RunResult& r) {
  std::vector<std::string> lines;
  for (const json& e : r.trace) lines.push_back(e.dump());
  return lines;
}

Outcome RunGame(const std::string& gamePath, const std::string& input, const std::vector<std::string>& shotNames) {
  TempDir work, shots;
  Outcome o;
  o.run = RunQvIn(work, {"--game", gamePath, "--shots", shots.path, "--audio-out", work / "mix.wav", "--timeout-ms",
                         "120000"},
                  input);
  o.traceLines = Lines(o.run);
  for (const std::string& name : shotNames) o.shots.push_back(ReadFile(shots / (name + ".png")));
  o.mix = ReadFile(work / "mix.wav");
  // the private copies of disc files are gone once the engine has ended
  for (const auto& e : std::filesystem::directory_iterator(work.path))
    EXPECT_NE(e.path().filename().string().rfind("qv-disc-", 0), 0u) << e.path() << " was left behind";
  return o;
}

void ExpectSameOutcome(const Outcome& folder, const Outcome& image, const std::string& what) {
  EXPECT_EQ(folder.run.exitCode, 1) << what << ": " << folder.run.stderrText;
  EXPECT_EQ(image.run.exitCode, folder.run.exitCode) << what << ": " << image.run.stderrText;
  EXPECT_EQ(image.traceLines, folder.traceLines) << what;
  ASSERT_EQ(image.shots.size(), folder.shots.size());
  for (size_t i = 0; i < folder.shots.size(); ++i) {
    EXPECT_FALSE(folder.shots[i].empty()) << what << ": shot " << i;
    EXPECT_TRUE(image.shots[i] == folder.shots[i]) << what << ": shot " << i << " differs";
  }
  EXPECT_GT(folder.mix.size(), 44u) << what;
  EXPECT_TRUE(image.mix == folder.mix) << what << ": the mix differs";
}

// Whether the mix holds sound anywhere (a WAV of 16-bit samples after its header).
bool Audible(const std::string& wav) {
  for (size_t i = 44; i + 1 < wav.size(); i += 2) {
    int16_t s = static_cast<int16_t>(static_cast<uint8_t>(wav[i]) | static_cast<uint8_t>(wav[i + 1]) << 8);
    if (s > 200 || s < -200) return true;
  }
  return false;
}

class DiscImageGame : public ::testing::Test {
 protected:
  // The game as a folder and as an image of that folder.
  std::string Image(const std::string& label = "QVGAME") {
    game.Build();
    MakeDiscImage(game.dir.path, images / "game.iso", label);
    return images / "game.iso";
  }
  TestGame game;
  TempDir images, sources;
};

std::string Made(const std::string& command, const std::string& file) {
  std::string out;
  EXPECT_EQ(RunCommand(command + " 2>&1", &out), 0) << command << "\n" << out;
  return ReadFile(file);
}

// Each medium the host libraries decode: read from the image through the
// file layer (or, for the soundfont, a private copy), it gives the same
// trace, pictures and samples as from the folder.
TEST_F(DiscImageGame, MoviesCdTracksWaveMusicAndTheSoundFontPlayAsFromAFolder) {
  struct Case {
    const char* what;
    const char* file;      // where the medium lies in the game
    std::string bytes;
    const char* script;
    const char* event;     // the trace event that shows it played
    const char* playing;   // and its "event" field
    const char* input;
    std::vector<std::string> shots;
  };
  const std::string movie = sources / "op.mpg", mp4 = sources / "op.mp4", track = sources / "t.ogg", wave = sources / "m.wav";
  const std::vector<Case> cases = {
      {"a movie", "WAVE/op.mpg",
       Made("ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc2=size=320x240:rate=25:duration=2 -f lavfi -i "
            "sine=frequency=700:duration=2 -c:v mpeg1video -c:a mp2 -ac 2 -f mpeg " + movie,
            movie),
       "0(bg,5)\n13(5)\n10(1)\n4(0,0,0)\n&1\"before\"\n61(op.mpg)\n&2\"after\"\n%\n", "movie", "open",
       "idle 5000\nclick 400 300\nidle 5000\nshot a\nwait 400\nshot b\nwait 3000\nshot c\n", {"a", "b", "c"}},
      // its index written last: the decoder seeks to the end and back through the image
      {"an MP4 movie", "WAVE/op.mp4",
       Made("ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc2=size=320x240:rate=25:duration=2 -f lavfi -i "
            "sine=frequency=700:duration=2 -c:v libx264 -preset ultrafast -c:a aac -ac 2 " + mp4,
            mp4),
       "0(bg,5)\n13(5)\n10(1)\n4(0,0,0)\n&1\"before\"\n61(op.mp4)\n&2\"after\"\n%\n", "movie", "open",
       "idle 5000\nclick 400 300\nidle 5000\nshot a\nwait 400\nshot b\nwait 3000\nshot c\n", {"a", "b", "c"}},
      {"a CD track", "CD/Track02.ogg",
       Made("sox -n -r 44100 -c 2 " + track + " synth 2 sine 500 vol 0.5", track), "31(2,1)\n47(2500)\n", "cd",
       "play", "idle 60000\n", {}},
      {"streamed wave music", "Music.wav", Made("sox -n -r 22050 -b 16 -c 1 " + wave + " synth 1.5 sine 300 vol 0.5", wave),
       "35(music.wav,1)\n47(2000)\n", "bgmwave", "play", "idle 60000\n", {}},
      {"MIDI with the game's own soundfont", "Sound/Font.sf2", ReadFile(kSoundFont), "33(bgm.mid,0)\n47(1500)\n",
       "midi", "play", "idle 60000\n", {}},
  };
  game.profile = DefaultProfileText() + "\n[music]\nsoundfont = \"Sound/Font.sf2\"\n";
  game.cg.push_back({"bg.bmp", SolidBmp16(800, 600, kGrey)});
  for (const Case& c : cases) {
    game.loose.clear();
    game.script.clear();
    game.loose["bgm.mid"] = OneNoteMidi(60, 2);
    game.loose["Sound/Font.sf2"] = ReadFile(kSoundFont);
    game.loose[c.file] = c.bytes;
    game.AddScenario("QV.dat", c.script);
    const std::string image = Image();
    Outcome fromFolder = RunGame(game.dir.path, c.input, c.shots);
    Outcome fromImage = RunGame(image, c.input, c.shots);
    ExpectSameOutcome(fromFolder, fromImage, c.what);
    bool played = false;
    for (const json& e : TraceEvents(fromImage.run, c.event)) played = played || e.value("event", "") == c.playing;
    EXPECT_TRUE(played) << c.what << " did not play from the image";
    EXPECT_TRUE(Audible(fromImage.mix)) << c.what << ": the mix is silent";
    EXPECT_TRUE(EventTexts(fromImage.run, "errorbox").empty()) << c.what;
    EXPECT_EQ(EventTexts(fromImage.run, "midi", "event"), EventTexts(fromFolder.run, "midi", "event"));
    for (const std::string& e : EventTexts(fromImage.run, "midi", "event")) EXPECT_NE(e, "nosoundfont") << c.what;
  }
}

// The saves of a game on a disc live in the player's application data, a
// folder a disc label, and a second run from the image reads them back.
TEST_F(DiscImageGame, SavesGoToThePlayersFolderAndComeBackNextRun) {
  game.AddScenario("QV.dat", "50(@G7,@G7,+,5)\n");
  const std::string image = Image("SAVE DISC");
  TempDir work;
  RunResult first = RunQvIn(work, {"--game", image});
  ASSERT_EQ(first.exitCode, 1) << first.stderrText;
  EXPECT_TRUE(EventTexts(first, "errorbox").empty()) << EventTexts(first, "errorbox")[0];
  EXPECT_TRUE(EventTexts(first, "msgbox").empty()) << "no box about a save file that cannot be made";
  const std::string saves = work.path + "/c/Documents and Settings/" + getpwuid(getuid())->pw_name +
                            "/Application Data/Vessa/QV/SAVE DISC";
  EXPECT_EQ(ReadFile(saves + "/QVSave.dat").size(), 1291961u);
  RunResult second = RunQvIn(work, {"--game", image});
  ASSERT_EQ(second.exitCode, 1) << second.stderrText;
  EXPECT_EQ(second.dump["G"][7], 10) << "the second run added to what the first saved";
}

// The profile and its icon are read from the image's root, and the game
// drive is a CD-ROM drive labelled as the image, which command 98 finds.
TEST_F(DiscImageGame, TheWorkingFolderIsTheDiscsRoot) {
  std::string out;
  ASSERT_EQ(RunCommand("convert -size 32x32 xc:red png:" + (sources / "icon.png") + " 2>&1", &out), 0) << out;
  game.loose["icon.png"] = ReadFile(sources / "icon.png");
  game.profile = "icon = \"icon.png\"\n" + DefaultProfileText();
  game.AddScenario("QV.dat", "98(@C1,QVGAME,@I1)\n");
  const std::string image = Image();
  TempDir work;
  RunResult r = RunQvIn(work, {"--game", image});
  ASSERT_EQ(r.exitCode, 1) << r.stderrText;
  EXPECT_EQ(r.stderrText.find("no icon"), std::string::npos) << r.stderrText;
  EXPECT_EQ(r.dump["I"][1], 255) << "the game drive is a CD-ROM drive labelled as the image";
  EXPECT_EQ(r.dump["C"][1], "Z:\\");
}

// An image that is not one, or a --drive for the game's own letter, is
// refused before anything starts, saying why.
TEST_F(DiscImageGame, WhatIsNotAnImageAndAClashingDriveAreRefused) {
  game.Build();
  WriteFile(images / "notes.iso", std::string(70000, 'x'));
  const std::string image = Image();
  struct Case {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"--game", images / "notes.iso"}, "not an ISO 9660 image"},
      {{"--game", image, "--drive", "Z=" + game.dir.path}, "--game uses drive Z: and --drive maps it too"},
      {{"--game", image, "--drive", "z=" + image}, "--game uses drive Z: and --drive maps it too"},
  };
  for (const Case& c : cases) {
    RunResult r = RunQv(c.args);
    EXPECT_EQ(r.exitCode, 2) << c.says << ": " << r.stderrText;
    EXPECT_NE(r.stderrText.find(c.says), std::string::npos) << r.stderrText;
    EXPECT_TRUE(r.trace.empty()) << c.says << ": nothing ran";
  }
  RunResult r = RunQv({"--game", images / "notes.iso"});
  EXPECT_NE(r.stderrText.find("--game " + (images / "notes.iso") + ": "), std::string::npos) << r.stderrText;
}

// The demo game put on an image plays the player's whole path through it
// (demo/play/*.txt) with the same screenshots, mix and trace as from its folder.
TEST(DemoFromImage, PlaysThroughAsFromItsFolder) {
  TempDir build, images;
  std::string out;
  ASSERT_EQ(RunCommand(std::string(QV_SOURCE_DIR) + "/tools/build-demo.sh " + QV_BIN_DIR + " " + (build / "game") +
                           " 2>&1",
                       &out),
            0)
      << out;
  MakeDiscImage(build / "game", images / "demo.iso", "QVDEMOGAME");
  std::string input;
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(std::string(QV_SOURCE_DIR) + "/demo/play"))
    files.push_back(e.path().string());
  std::sort(files.begin(), files.end());
  for (const std::string& f : files) input += ReadFile(f);
  std::vector<std::string> shots;
  const std::string lines = "\n" + input;
  for (size_t at = lines.find("\nshot "); at != std::string::npos; at = lines.find("\nshot ", at + 1))
    shots.push_back(lines.substr(at + 6, lines.find('\n', at + 1) - at - 6));
  ASSERT_GT(shots.size(), 20u);
  Outcome fromFolder = RunGame(build / "game", input, shots);
  Outcome fromImage = RunGame(images / "demo.iso", input, shots);
  ExpectSameOutcome(fromFolder, fromImage, "the demo");
  ASSERT_FALSE(fromImage.run.trace.empty()) << "the run from the image left no trace";
  EXPECT_EQ(fromImage.run.trace.back().value("ev", ""), "exit");
  EXPECT_TRUE(EventTexts(fromImage.run, "errorbox").empty());
}

}  // namespace
}  // namespace qvtest
