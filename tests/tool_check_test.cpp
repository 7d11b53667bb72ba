// qvtool check on small game folders, each with exactly one fault, and on
// the demo game, which passes clean.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/game.h"
#include "tests/support/support.h"

namespace {

// A scenario QV.dat from lines ("*name" is a label line of the source) and
// what else the game holds: pictures bg01 and rule01, a sound chime, a MIDI piece.
struct CheckGame {
  qvtest::TestGame game;
  explicit CheckGame(const std::string& qvLines) {
    game.cg.push_back({"bg01.bmp", qvtest::SolidBmp16(8, 8, 0x7FFF)});
    game.loose["CG/rule01.bmp"] = qvtest::SolidBmp16(8, 8, 0x4210);
    game.wave.push_back({"chime.wav", WaveFile()});
    game.loose["Title.mid"] = "MThd";
    game.AddScenario("QV.dat", qvLines);
    game.AddScenario("STORY.dat", "*Title\n&1\"story\"\n");
  }
  static std::string WaveFile() {
    std::string pcm(400, '\0');
    auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    return "RIFF" + u32(36 + static_cast<uint32_t>(pcm.size())) + "WAVEfmt " + u32(16) + u16(1) + u16(1) + u32(22050) +
           u32(44100) + u16(2) + u16(16) + "data" + u32(static_cast<uint32_t>(pcm.size())) + pcm;
  }
  int Check(std::string* output, const std::string& extra = "") {
    game.Build();
    return qvtest::RunCommand(qvtest::QvTool() + " check --profile '" + game.dir.path + "/qv-profile.toml' " + extra +
                                  " '" + game.dir.path + "' 2>&1",
                              output);
  }
};

const char kCleanScenario[] =
    "*start\n"
    "0(bg01,2)\n"
    "30(chime,0)\n"
    "33(Title.mid,0)\n"
    "53(@I1,5)\n"
    "50(@I2,@I1,+,10)\n"
    "52(@I2,=,15)\n"
    "{\n"
    "  &0\"in the block\"\n"
    "}\n"
    "Wchime,\n"  // a sound line names its sound with the letter: this one is "Wchime"
    "#ミナ=chime\n"
    "41(Sub,0)\n"
    "55(@I9,1,STORY.dat,Title)\n"
    "GEnd\n"
    "*Sub\n"
    "42(0)\n"
    "*End\n"
    "4(2,rule01,20)\n"
    "81(bg01,bg01,4,20,8,0,0)\n"
    "56(@I3)\n"
    "51(@C2,text)\n"
    "%\n";

TEST(ToolCheck, CleanFixturePassesAndEachFaultIsFoundAtItsLine) {
  struct Case {
    const char* what;
    std::string replace, with;  // in kCleanScenario
    std::string expected;       // a line of the report
  };
  const Case cases[] = {
      {"unknown command", "53(@I1,5)", "7(1)", "QV.dat:5: command 7 does not exist"},
      {"not a command number", "53(@I1,5)", "abc(1)", "QV.dat:5: \"abc\" is not a command number"},
      {"a line without (", "53(@I1,5)", "hello", "QV.dat:5: \"hello\" is no statement"},
      {"missing argument", "53(@I1,5)", "53(@I1)", "QV.dat:5: CalcSetInt argument 1 of 2 is missing"},
      {"too many arguments", "53(@I1,5)", "53(@I1,5,6)", "QV.dat:5: CalcSetInt takes 2 arguments; more are given"},
      {"malformed number", "53(@I1,5)", "53(@I1,five)", "QV.dat:5: CalcSetInt argument 2 of 2: \"five\" is not a number"},
      {"not a register", "53(@I1,5)", "53(5,5)", "QV.dat:5: CalcSetInt argument 1 of 2: \"5\" is not a register"},
      {"register out of range", "53(@I1,5)", "53(@I1001,5)", "QV.dat:5: CalcSetInt argument 1 of 2: register @I1001 is out of range"},
      {"string register out of range", "53(@I1,5)", "51(@C101,x)", "QV.dat:5: InsRegChar argument 1 of 2: register @C101 is out of range"},
      {"bad operator", "50(@I2,@I1,+,10)", "50(@I2,@I1,x,10)", "QV.dat:6: CalcRegInt argument 3 of 4: \"x\" is not an operator"},
      {"jump to a missing label", "GEnd", "GNowhere", "QV.dat:15: label Nowhere is not in QV.dat's label table"},
      {"call to a missing label", "41(Sub,0)", "41(Sob,0)", "QV.dat:13: label Sob is not in QV.dat's label table"},
      {"missing label in another scenario", "STORY.dat,Title", "STORY.dat,Tittle", "QV.dat:14: label Tittle is not in STORY.dat's label table"},
      {"missing scenario", "STORY.dat,Title", "STORI.dat,Title", "QV.dat:14: scenario STORI.dat is in no pack or folder"},
      {"missing picture", "0(bg01,2)", "0(bg02,2)", "QV.dat:2: picture bg02 is in no pack or folder"},
      {"missing sound", "30(chime,0)", "30(gong,0)", "QV.dat:3: sound gong.wav is in no pack or folder"},
      {"missing voice", "#ミナ=chime", "#ミナ=hello", "QV.dat:12: voice hello.wav is in no pack or folder"},
      {"missing MIDI piece", "33(Title.mid,0)", "33(Tune.mid,0)", "QV.dat:4: MIDI piece Tune.mid is not in the game folder"},
      {"missing movie", "33(Title.mid,0)", "61(op.avi)", "QV.dat:4: movie op.avi is not in the WAVE folder"},
      {"if-block without its end", "}\nWchime", "Wchime", "QV.dat:7: the if() block has no closing \"}\""},
      {"if without a block", "{\n  &0\"in the block\"\n}\n", "", "QV.dat:7: if() is not followed by a block"},
      {"message without its closing quote", "&0\"in the block\"", "&0\"in the block", "QV.dat:9: a message"},
      {"message over the engine's buffer", "&0\"in the block\"", "&0\"" + std::string(4200, 'm') + "\"",
       "QV.dat:9: a message of more than 4,095 bytes: the engine keeps 4,095 and reads the rest as statements"},
      {"ScrJump to a missing label", "GEnd", "40(Ending,0)", "QV.dat:15: label Ending is not in QV.dat's label table"},
      {"missing label in the scenario itself", "55(@I9,1,", "54(@G9,1,", "QV.dat:14: label Title is not in QV.dat's label table"},
      {"missing sound of a sound line", "Wchime,", "Wgong,", "QV.dat:11: sound Wgong.wav is in no pack or folder"},
      {"missing rule picture", "4(2,rule01,20)", "4(2,rule02,20)", "QV.dat:19: rule picture rule02 is in no pack or folder"},
      {"missing scrolled picture", "81(bg01,bg01,", "81(bg01,bg03,", "QV.dat:20: picture bg03 is in no pack or folder"},
      {"a mode out of range", "30(chime,0)", "30(chime,3)", "QV.dat:3: PlayWave argument 2 of 2: 3 is outside 0 to 2"},
      {"a register of the wrong kind", "56(@I3)", "56(@G3)", "QV.dat:21: IntRandGet argument 1 of 1: takes @I, not @G3"},
      {"an integer register for a text", "51(@C2,text)", "51(@I2,text)", "QV.dat:22: InsRegChar argument 1 of 2: takes @C, not @I2"},
      {"an operator the command does not take", "50(@I2,@I1,+,10)", "50(@I2,@I1,=,10)",
       "QV.dat:6: CalcRegInt argument 3 of 4: \"=\" is not one of the operators +-*/%"},
      {"a comparison the command does not take", "52(@I2,=,15)", "52(@I2,+,15)",
       "QV.dat:7: if() argument 2 of 3: \"+\" is not one of the operators =!<>"},
      {"a division by 0", "50(@I2,@I1,+,10)", "50(@I2,@I1,/,0)", "QV.dat:6: CalcRegInt divides by 0"},
  };
  std::string output;
  CheckGame clean(kCleanScenario);
  // the sound line's name includes its letter: the clean game has that sound too
  clean.game.wave.push_back({"Wchime.wav", CheckGame::WaveFile()});
  EXPECT_EQ(clean.Check(&output), 0) << output;
  EXPECT_EQ(output, "");
  for (const Case& c : cases) {
    std::string text = kCleanScenario;
    size_t at = text.find(c.replace);
    ASSERT_NE(at, std::string::npos) << c.what;
    text.replace(at, c.replace.size(), c.with);
    CheckGame broken(text);
    broken.game.wave.push_back({"Wchime.wav", CheckGame::WaveFile()});
    EXPECT_EQ(broken.Check(&output), 1) << c.what;
    EXPECT_NE(output.find(c.expected), std::string::npos) << c.what << ": expected " << c.expected << "\n" << output;
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << c.what << ": exactly one finding\n" << output;
  }
}

// Lines are those of the decompiled source, which keeps a bare line feed as
// a line end of its own.
TEST(ToolCheck, LinesCountBareLineFeedsAsTheSourceDoes) {
  CheckGame game("*start\n%\n");
  game.game.script.push_back({"LF.dat", qvtest::ScenarioFile(std::string("53(@I1,5)\n53(@I2,5)\r\n7(1)\r\n\0", 28), {})});
  std::string output;
  EXPECT_EQ(game.Check(&output), 1) << output;
  EXPECT_EQ(output, "LF.dat:3: command 7 does not exist\n");
}

TEST(ToolCheck, PacksAndMembersThatDoNotOpenOrDecode) {
  struct Case {
    const char* what;
    std::function<void(qvtest::TestGame&)> damage;
    std::string expected;
  };
  const Case cases[] = {
      {"a pack of another game",
       [](qvtest::TestGame& g) { qvtest::WritePackFiles(g.dir / "CG/CgPack", g.cg, 1, "another-key-another-key-another-key-another-ke"); },
       "CG/CgPack.idx: entry 0 has no valid name: the pack does not match the profile"},
      {"a short index", [](qvtest::TestGame& g) { qvtest::WriteFile(g.dir / "WAVE/WavePack.idx", "short"); },
       "WAVE/WavePack.idx: the pack index is 5 bytes"},
      {"a member past the end of the data",
       [](qvtest::TestGame& g) { qvtest::WriteFile(g.dir / "CG/CgPack.pak", "cut"); },
       "CG/CgPack.pak: member RTWndA.bmp reaches past the end of the data file"},
      {"a picture the loader refuses",
       [](qvtest::TestGame& g) {
         g.cg.push_back({"broken.bmp", std::string(60, 'x')});
         qvtest::WritePackFiles(g.dir / "CG/CgPack", g.cg);
       },
       "CG/CgPack.pak: member broken.bmp: the picture loader refuses it"},
      {"a sound that does not decode",
       [](qvtest::TestGame& g) {
         g.wave.push_back({"noise.wav", "RIFFnothing"});
         qvtest::WritePackFiles(g.dir / "WAVE/WavePack", g.wave);
       },
       "WAVE/WavePack.pak: member noise.wav: not a sound the engine can play"},
      {"a GR picture that does not decode",
       [](qvtest::TestGame& g) {
         g.cg.push_back({"ev01.gr", std::string("\xff") + std::string(20, 'z')});
         qvtest::WritePackFiles(g.dir / "CG/CgPack", g.cg);
       },
       "CG/CgPack.pak: member ev01.gr: the picture loader refuses it"},
      {"a loose picture the loader refuses",
       [](qvtest::TestGame& g) { qvtest::WriteFile(g.dir / "CG/bg02.bmp", "BM" + std::string(80, '\0')); },
       "CG/bg02.bmp: the picture loader refuses it"},
      {"a loose sound that does not decode",
       [](qvtest::TestGame& g) { qvtest::WriteFile(g.dir / "WAVE/gong.wav", "RIFF...."); },
       "WAVE/gong.wav: not a sound the engine can play"},
      {"a sound larger than the engine's buffer",
       [](qvtest::TestGame& g) {
         g.wave.push_back({"long.wav", std::string(2048001, '\0')});
         qvtest::WritePackFiles(g.dir / "WAVE/WavePack", g.wave);
       },
       "WAVE/WavePack.pak: member long.wav: 2048001 bytes, larger than the engine's 2,048,000-byte sound buffer"},
      {"no scenario pack",
       [](qvtest::TestGame& g) {
         std::filesystem::remove(g.dir / "Script/ScPack.idx");
         std::filesystem::remove(g.dir / "Script/ScPack.pak");
       },
       "Script/ScPack: there is no scenario pack (ScPack.idx and .pak): the engine does not start without it"},
      {"no first scenario",
       [](qvtest::TestGame& g) {
         g.script.erase(g.script.begin());
         qvtest::WritePackFiles(g.dir / "Script/ScPack", g.script);
       },
       "QV.dat: the first scenario QV.dat is in no pack or folder"},
      {"no message window picture",
       [](qvtest::TestGame& g) {
         g.RemoveCg("RTWndBM.bmp");
         qvtest::WritePackFiles(g.dir / "CG/CgPack", g.cg);
       },
       "CG/RTWndBM: the message window's picture RTWndBM is in no pack or folder"},
      {"a scenario shorter than its label table",
       [](qvtest::TestGame& g) {
         g.script.push_back({"SHORT.dat", "tiny"});
         qvtest::WritePackFiles(g.dir / "Script/ScPack", g.script);
       },
       "Script/ScPack.pak: member SHORT.dat: a scenario is 136,000 to 3,000,000 bytes"},
  };
  for (const Case& c : cases) {
    CheckGame game("*start\n0(bg01,2)\n");
    game.game.Build();
    c.damage(game.game);
    std::string output;
    EXPECT_EQ(qvtest::RunCommand(qvtest::QvTool() + " check --profile '" + game.game.dir.path + "/qv-profile.toml' '" +
                                     game.game.dir.path + "' 2>&1",
                                 &output),
              1)
        << c.what;
    EXPECT_NE(output.find(c.expected), std::string::npos) << c.what << ": expected " << c.expected << "\n" << output;
  }
}

TEST(ToolCheck, JsonListsTheFindings) {
  CheckGame game("*start\n7(1)\nG\"ラベル\"\n");
  game.game.loose["WAVE/gong.wav"] = "RIFF";  // a finding about a file as a whole: line 0
  game.game.loose["WAVE/\x83\x65.wav"] = "RIFF";  // a file name in Shift-JIS, not UTF-8
  std::string output;
  ASSERT_EQ(game.Check(&output, "--json 2>/dev/null"), 1) << output;
  nlohmann::json j = nlohmann::json::parse(output);
  ASSERT_EQ(j["count"], 4);
  ASSERT_EQ(j["findings"].size(), 4u);
  EXPECT_EQ(j["findings"][3]["file"], "WAVE/\xEF\xBF\xBD\x65.wav");
  EXPECT_EQ(j["findings"][0]["file"], "QV.dat");
  EXPECT_EQ(j["findings"][0]["line"], 2);
  EXPECT_EQ(j["findings"][1]["line"], 3);
  EXPECT_EQ(j["findings"][1]["message"], "label \"ラベル\" is not in QV.dat's label table");
  EXPECT_EQ(j["findings"][2]["file"], "WAVE/gong.wav");
  EXPECT_EQ(j["findings"][2]["line"], 0);
}

TEST(ToolCheck, WhatCannotBeCheckedExitsWithTwoAndSaysWhy) {
  CheckGame game("*start\n0(bg01,2)\n");
  game.game.Build();
  const std::string dir = "'" + game.game.dir.path + "'", profile = "'" + game.game.dir.path + "/qv-profile.toml'";
  qvtest::WriteFile(game.game.dir / "broken.toml", "scramble_key = \"short\"\n[[[");
  struct Case {
    const char* what;
    std::string args, expected;
  };
  const Case cases[] = {
      {"no such folder", "--profile " + profile + " " + dir + "/nowhere", "nowhere is not a folder"},
      {"no such profile", "--profile " + dir + "/none.toml " + dir, "none.toml: cannot read"},
      {"a profile that does not read", "--profile " + dir + "/broken.toml " + dir, "broken.toml: "},
      {"no profile", dir, "--profile is required"},
      {"no folder", "--profile " + profile, "GAME_DIR is required"},
  };
  for (const Case& c : cases) {
    std::string output;
    EXPECT_EQ(qvtest::RunCommand(qvtest::QvTool() + " check " + c.args + " 2>&1", &output), 2) << c.what << "\n" << output;
    EXPECT_NE(output.find(c.expected), std::string::npos) << c.what << ": expected " << c.expected << "\n" << output;
  }
}

// Every command that reads a profile says what is wrong with it the same
// way: its name, then why, each once.
TEST(ToolProfile, EveryCommandNamesABrokenProfileOnce) {
  qvtest::TempDir dir;
  qvtest::WriteFile(dir / "broken.toml", "scramble_key = [\n");
  const std::string broken = "'" + (dir / "broken.toml") + "'", missing = "'" + (dir / "none.toml") + "'";
  const std::string out = "'" + (dir / "out") + "'";
  for (const std::string& command : std::vector<std::string>{"pack list --profile P base", "save dump --profile P save.dat", "scenario decompile --profile P in out",
        "text export --profile P '" + dir.path + "' " + out, "check --profile P " + dir.path}) {
    for (const auto& [profile, why] : {std::pair{broken, ": line 1: "}, std::pair{missing, ": cannot read the file"}}) {
      std::string line = command, output;
      line.replace(line.find(" P "), 3, " " + profile + " ");
      EXPECT_NE(qvtest::RunCommand(qvtest::QvTool() + " " + line + " 2>&1", &output), 0) << line;
      const std::string file = profile.substr(1, profile.size() - 2);
      const std::string expected = "qvtool " + line.substr(0, line.find(' ')) + ": " + file + why;
      EXPECT_NE(output.find(expected), std::string::npos) << line << "\nexpected: " << expected << "\n" << output;
      EXPECT_EQ(output.find(file), output.rfind(file)) << "the file is named once: " << output;
    }
  }
}

TEST(ToolCheck, TheDemoGamePasses) {
  qvtest::TempDir demo;
  std::string output;
  ASSERT_EQ(qvtest::RunCommand(std::string(QV_SOURCE_DIR) + "/tools/build-demo.sh " + QV_BIN_DIR + " " + demo.path +
                                   "/game 2>&1",
                               &output),
            0)
      << output;
  EXPECT_EQ(qvtest::RunCommand(qvtest::QvTool() + " check --profile " + QV_SOURCE_DIR + "/demo/qv-profile.toml " +
                                   demo.path + "/game 2>&1",
                               &output),
            0)
      << output;
  EXPECT_EQ(output, "");
}

}  // namespace
