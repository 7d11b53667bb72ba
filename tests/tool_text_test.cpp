// qvtool text export and import: the PO file a small game gives, the
// translations it takes back (and the ones it refuses, at their PO lines),
// and the English demo made with them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/game.h"
#include "tests/support/support.h"

namespace {

namespace fs = std::filesystem;

// The fixture's only scenario: every kind of text, and labels after them.
const char kScenario[] =
    "*Start\n"
    "48(第一話,案内所で会う,案内所)\n"
    "!1\"係員「ようこそ。」\"\n"
    "#ミナ\n"
    "&2\"声と\tともに\\表示\"\n"
    "44(0,0,0,0,300,32,0,0,0,250,150,262,154,右へ \"行く\")\n"
    "44(1,0,0,0,300,32,0,0,0,250,200,262,204,左へ)\n"
    "39(@I12)\n"
    "*After\n"
    "!3\"乗客Ａ「さようなら。」\"\n"
    "!4\"おしまい\"\n"
    "&4\"もう一度\"\n"
    "GStart\n";

struct TextGame {
  qvtest::TestGame game;
  TextGame() {
    game.AddScenario("QV.dat", kScenario);
    game.Build();
  }
  std::string Profile() const { return "'" + game.dir.path + "/qv-profile.toml'"; }
  std::string Dir() const { return "'" + game.dir.path + "'"; }
  std::string Po() const { return game.dir.path + "/t.po"; }
  int Tool(const std::string& args, std::string* out) { return qvtest::RunCommand(qvtest::QvTool() + " " + args, out); }
  int Export(std::string* out) { return Tool("text export --profile " + Profile() + " " + Dir() + " '" + Po() + "'", out); }
  int Import(std::string* out, const std::string& extra = "") {
    return Tool("text import --profile " + Profile() + " " + Dir() + " '" + Po() + "' " + extra, out);
  }
  std::string Pack() const { return qvtest::ReadFile(game.dir.path + "/Script/ScPack.pak"); }
  // The decompiled source of QV.dat as the game folder holds it now.
  std::vector<std::string> Source() {
    std::string out, x = game.dir.path + "/x";
    EXPECT_EQ(Tool("pack extract --profile " + Profile() + " '" + game.dir.path + "/Script/ScPack' '" + x + "'", &out), 0)
        << out;
    EXPECT_EQ(Tool("scenario decompile --profile " + Profile() + " '" + x + "/QV.dat' '" + x + "/QV.txt'", &out), 0) << out;
    std::vector<std::string> lines;
    std::istringstream in(qvtest::ReadFile(x + "/QV.txt"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // Sets the msgstr of the entry of context ("" on the line after its msgid), and optional flags before it.
  void Translate(const std::string& context, const std::string& msgstr, const std::string& flags = "") {
    std::string po = qvtest::ReadFile(Po());
    size_t at = po.find("msgctxt \"" + context + "\"\n");
    ASSERT_NE(at, std::string::npos) << context;
    size_t str = po.find("msgstr \"\"", at);
    po.replace(str, 9, "msgstr \"" + msgstr + "\"");
    po.insert(at, flags);
    qvtest::WriteFile(Po(), po);
  }
  // The PO line of the entry's msgstr.
  int MsgstrLine(const std::string& context) {
    std::string po = qvtest::ReadFile(Po());
    size_t str = po.find("msgstr", po.find("msgctxt \"" + context + "\"\n"));
    return 1 + static_cast<int>(std::count(po.begin(), po.begin() + static_cast<long>(str), '\n'));
  }
};

TEST(ToolText, ExportWritesEveryTextWithItsContextSpeakerAndSourceLine) {
  TextGame g;
  std::string out;
  ASSERT_EQ(g.Export(&out), 0) << out;
  std::string po = qvtest::ReadFile(g.Po());
  EXPECT_NE(po.find("\"Content-Type: text/plain; charset=UTF-8\\n\"\n"), std::string::npos) << po;
  ASSERT_EQ(qvtest::RunCommand("msgfmt --check -o /dev/null '" + g.Po() + "'", &out), 0) << out << po;
  const char* const expected[] = {
      // a "!" message: the speaker the profile's table finds before its 「; source lines count the label lines
      "#. speaker: 係員\n#. message 1 (\"!\": the engine breaks its lines after 24 cells)\n#: QV.dat:3\n"
      "msgctxt \"QV.dat:1\"\nmsgid \"係員「ようこそ。」\"\nmsgstr \"\"\n",
      // a "&" message speaks with the voice line's name; its tab and backslash escaped
      "#. speaker: ミナ\n#. message 2 (\"&\": shown on one line, unbroken)\n#: QV.dat:5\n"
      "msgctxt \"QV.dat:2\"\nmsgid \"声と\\tともに\\\\表示\"\nmsgstr \"\"\n",
      "#: QV.dat:4\nmsgctxt \"QV.dat:speaker 1\"\nmsgid \"ミナ\"\n",
      // choice labels, quotes escaped
      "#. choice (command 44 ScrChoiceSet, argument 14)\n#: QV.dat:6\nmsgctxt \"QV.dat:choice 1\"\n"
      "msgid \"右へ \\\"行く\\\"\"\nmsgstr \"\"\n",
      "#: QV.dat:7\nmsgctxt \"QV.dat:choice 2\"\nmsgid \"左へ\"\n",
      "#: QV.dat:2\nmsgctxt \"QV.dat:save text 2\"\nmsgid \"案内所で会う\"\n",
      "#: QV.dat:10\nmsgctxt \"QV.dat:3\"\nmsgid \"乗客Ａ「さようなら。」\"\n",
      // no speaker: no speaker comment
      "\n#. message 4 (\"!\": the engine breaks its lines after 24 cells)\n#: QV.dat:11\nmsgctxt \"QV.dat:4\"\n",
      // a message number met again: the second context says which
      "#: QV.dat:12\nmsgctxt \"QV.dat:4#2\"\nmsgid \"もう一度\"\n",
  };
  for (const char* entry : expected) EXPECT_NE(po.find(entry), std::string::npos) << entry << "\n---\n" << po;
}

TEST(ToolText, SourceLinesCountBareLineFeedsAsTheDecompiledSourceDoes) {
  qvtest::TestGame game;
  game.script.push_back({"LF.dat", qvtest::ScenarioFile(std::string("53(@I1,5)\n!1\"a\"\r\n\0", 19), {})});
  const std::string dir = game.Build();
  std::string out;
  ASSERT_EQ(qvtest::RunCommand(qvtest::QvTool() + " text export --profile '" + dir + "/qv-profile.toml' '" + dir + "' '" +
                                   dir + "/t.po'",
                               &out),
            0)
      << out;
  EXPECT_NE(qvtest::ReadFile(dir + "/t.po").find("#: LF.dat:2\nmsgctxt \"LF.dat:1\"\n"), std::string::npos)
      << qvtest::ReadFile(dir + "/t.po");
}

TEST(ToolText, AnImportWithoutTranslationsChangesNoByte) {
  TextGame g;
  std::string out, idx = qvtest::ReadFile(g.game.dir.path + "/Script/ScPack.idx"), pak = g.Pack();
  ASSERT_EQ(g.Export(&out), 0) << out;
  g.Translate("QV.dat:1", "", "#, fuzzy\n");  // a fuzzy entry without text is still untranslated
  ASSERT_EQ(g.Import(&out), 0) << out;
  EXPECT_EQ(qvtest::ReadFile(g.game.dir.path + "/Script/ScPack.idx"), idx);
  EXPECT_EQ(g.Pack(), pak);
}

TEST(ToolText, ThreeTranslatedMessagesChangeThoseThreeLinesAlone) {
  TextGame g;
  std::string out;
  std::vector<std::string> before = g.Source();
  ASSERT_EQ(g.Export(&out), 0) << out;
  g.Translate("QV.dat:1", "係員「Welcome, travellers.」");         // longer than the original
  g.Translate("QV.dat:2", "Voice");                                // shorter
  g.Translate("QV.dat:3", "乗客Ａ「Goodbye now, and safe travels.」");  // after a label: the label moves
  g.Translate("QV.dat:4", "Fuzzy guess", "#, fuzzy\n");            // fuzzy: the original stays
  ASSERT_EQ(g.Import(&out), 0) << out;
  EXPECT_NE(out.find("3 texts translated, 0 warnings"), std::string::npos) << out;
  std::vector<std::string> after = g.Source();
  ASSERT_EQ(after.size(), before.size());
  std::vector<size_t> changed;
  for (size_t i = 0; i < after.size(); ++i)
    if (after[i] != before[i]) changed.push_back(i + 1);
  EXPECT_EQ(changed, (std::vector<size_t>{3, 5, 10}));
  EXPECT_EQ(after[2], "!1\"係員「Welcome, travellers.」\"");
  EXPECT_EQ(after[4], "&2\"Voice\"");
  EXPECT_EQ(after[8], "::After");
  EXPECT_EQ(after[9], "!3\"乗客Ａ「Goodbye now, and safe travels.」\"");

  // exported again over the translated PO file: the translations stay (the fuzzy one too), marked
  // fuzzy where the original changed
  std::string po = qvtest::ReadFile(g.Po());
  ASSERT_EQ(g.Export(&out), 0) << out;
  EXPECT_NE(out.find("(4 translations kept from it)"), std::string::npos) << out;
  po = qvtest::ReadFile(g.Po());
  EXPECT_NE(po.find("#, fuzzy\n#| msgid \"係員「ようこそ。」\"\nmsgctxt \"QV.dat:1\"\nmsgid \"係員「Welcome, travellers.」\"\n"
                    "msgstr \"係員「Welcome, travellers.」\""),
            std::string::npos)
      << po;
}

TEST(ToolText, LooseScenariosAreTranslatedIntoACopyOfTheGame) {
  qvtest::TestGame game;
  game.scriptPack = false;
  game.loose["Script/QV.dat"] = qvtest::ScenarioFromLines(kScenario);
  const std::string dir = game.Build(), po = dir + "/t.po", copy = dir + "-en";
  const std::string profile = " --profile '" + dir + "/qv-profile.toml' '" + dir + "' '" + po + "'";
  std::string out, original = qvtest::ReadFile(dir + "/Script/QV.dat");
  ASSERT_EQ(qvtest::RunCommand(qvtest::QvTool() + " text export" + profile, &out), 0) << out;
  std::string text = qvtest::ReadFile(po);
  size_t at = text.find("msgstr \"\"", text.find("msgctxt \"Script/QV.dat:choice 2\""));
  ASSERT_NE(at, std::string::npos) << text;
  qvtest::WriteFile(po, text.replace(at, 9, "msgstr \"To the left\""));
  ASSERT_EQ(qvtest::RunCommand(qvtest::QvTool() + " text import" + profile + " -o '" + copy + "'", &out), 0) << out;
  EXPECT_EQ(qvtest::ReadFile(dir + "/Script/QV.dat"), original);  // the game itself is left alone
  // the scenario as if written with the translation: the label after it moved, nothing else changed
  std::string source = kScenario;
  source.replace(source.find("左へ)"), std::strlen("左へ"), "To the left");
  EXPECT_EQ(qvtest::ReadFile(copy + "/Script/QV.dat"), qvtest::ScenarioFromLines(source));
  EXPECT_TRUE(fs::exists(copy + "/CG/CgPack.idx"));  // the whole game is copied
  EXPECT_EQ(qvtest::RunCommand(qvtest::QvTool() + " text import" + profile + " -o '" + dir + "/en'", &out), 1);
  EXPECT_NE(out.find("lies inside the game folder"), std::string::npos) << out;
  EXPECT_EQ(qvtest::RunCommand(qvtest::QvTool() + " text import" + profile + " -o '" + dir + "/'", &out), 0) << out;
  EXPECT_EQ(qvtest::ReadFile(dir + "/Script/QV.dat"), qvtest::ScenarioFromLines(source));  // -o the game itself: in place
  std::error_code ec;
  fs::remove_all(copy, ec);
}

TEST(ToolText, TheEngineWouldRunTheGameAsTranslated) {
  TextGame g;
  std::string out;
  ASSERT_EQ(g.Export(&out), 0) << out;
  g.Translate("QV.dat:1", "係員「Welcome.」");
  g.Translate("QV.dat:choice 1", "Right");
  ASSERT_EQ(g.Import(&out), 0) << out;
  qvtest::RunResult r = qvtest::RunQv({"--game", g.game.dir.path}, "idle 3000\nclick 400 560\nidle 3000\nclick 400 560\nidle 3000\nshot menu\n");
  std::vector<std::string> texts = qvtest::EventTexts(r, "text");
  ASSERT_GE(texts.size(), 2u) << r.stderrText;
  EXPECT_EQ(texts[0], "「Welcome.」");
  EXPECT_EQ(qvtest::EventTexts(r, "text", "speaker")[0], "係員");
  std::vector<std::string> drawn = qvtest::EventTexts(r, "linechar");  // the name plates and the menu's labels
  EXPECT_NE(std::find(drawn.begin(), drawn.end(), "Right"), drawn.end());
  EXPECT_NE(std::find(drawn.begin(), drawn.end(), "左へ"), drawn.end());
}

TEST(ToolText, RefusedTranslationsNameTheirPoLineAndNothingIsWritten) {
  struct Case {
    const char* what;
    const char* context;
    std::string msgstr;
    std::string expected;
  };
  const Case cases[] = {
      {"no Shift-JIS form", "QV.dat:1", "係員「雪だるま☃」", "\"☃\" (U+2603) has no Shift-JIS form"},
      {"message overflow", "QV.dat:4", std::string(4096, 'a'), "the translation takes 4096 bytes in Shift-JIS; the engine keeps 4095 at most"},
      {"choice overflow", "QV.dat:choice 2", std::string(64, 'b'), "the translation takes 64 bytes in Shift-JIS; the engine keeps 63 at most"},
      {"quote in a message", "QV.dat:4", "It's", "\"'\" would end the text there"},
      {"line end in a message", "QV.dat:4", "one\\ntwo", "a line end would end the text there"},
      {"bracket in a choice", "QV.dat:choice 2", "Left (back)", "\")\" would end the text there"},
      {"comma in a save text", "QV.dat:save text 1", "One, two", "\",\" would end the text there"},
      {"bracket in an earlier argument", "QV.dat:save text 2", "One (two)", "\")\" would end the text there"},
      {"string register", "QV.dat:save text 3", "@C3", "the engine would read a text beginning with \"@C\" as a string register"},
      {"equals in a voice speaker", "QV.dat:speaker 1", "A=B", "\"=\" would end the text there"},
  };
  for (const Case& c : cases) {
    TextGame g;
    std::string out, pak = g.Pack();
    ASSERT_EQ(g.Export(&out), 0) << out;
    g.Translate("QV.dat:choice 1", "Right");  // a good translation beside it is not written either
    g.Translate(c.context, c.msgstr);
    EXPECT_EQ(g.Import(&out), 1) << c.what;
    std::string where = g.Po() + ":" + std::to_string(g.MsgstrLine(c.context)) + ": " + c.context + ": ";
    EXPECT_NE(out.find(where + c.expected), std::string::npos) << c.what << "\n" << out;
    EXPECT_NE(out.find("nothing written"), std::string::npos) << c.what << "\n" << out;
    EXPECT_EQ(g.Pack(), pak) << c.what;
  }
}

TEST(ToolText, WarnsOfWhatWouldShowBadlyAndOfStaleEntries) {
  TextGame g;
  std::string out;
  ASSERT_EQ(g.Export(&out), 0) << out;
  g.Translate("QV.dat:1", "係員「Hello」");  // after 「, five bytes before 」: it falls between two cells
  g.Translate("QV.dat:3", "Passenger A: goodbye");  // the name plate goes
  g.Translate("QV.dat:2", std::string(50, 'x'));  // "&" is never broken: past the window's 24 cells
  g.Translate("QV.dat:4", std::string(48 * 6, 'y'));  // six lines of 24 cells
  std::string po = qvtest::ReadFile(g.Po());
  size_t stale = po.find("msgid \"左へ\"");
  po.replace(stale, std::strlen("msgid \"左へ\""), "msgid \"右へ\"");  // the scenario changed since the export
  po += "\nmsgctxt \"QV.dat:99\"\nmsgid \"gone\"\nmsgstr \"Gone\"\n";  // a text the game no longer has
  qvtest::WriteFile(g.Po(), po);
  g.Translate("QV.dat:choice 2", "Left");
  ASSERT_EQ(g.Import(&out), 0) << out;
  auto line = [&](const char* context) { return g.Po() + ":" + std::to_string(g.MsgstrLine(context)) + ": warning: "; };
  EXPECT_NE(out.find(line("QV.dat:1") + "QV.dat:1: a two-byte character falls on the second half of a cell"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find(line("QV.dat:3") + "QV.dat:3: the name plate goes"), std::string::npos) << out;
  EXPECT_NE(out.find(line("QV.dat:2") + "QV.dat:2: a line of 25 cells runs past the message window's 24"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find(line("QV.dat:4") + "QV.dat:4: the message takes 6 lines; the message window shows 5"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find(line("QV.dat:choice 2") + "QV.dat:choice 2: the original text changed since the export"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find(line("QV.dat:99") + "QV.dat:99: no text of the game has this context"), std::string::npos) << out;
  EXPECT_NE(out.find("4 texts translated, 6 warnings"), std::string::npos) << out;
  EXPECT_EQ(g.Source()[6], "44(1,0,0,0,300,32,0,0,0,250,200,262,204,左へ)");
}

// The PO file as gettext's own tools leave it: lines wrapped by msgcat, an
// entry made obsolete by msgmerge, one marked fuzzy, CR LF line ends.
TEST(ToolText, APoFileReworkedByGettextsToolsImportsTheSame) {
  TextGame g;
  std::string out;
  ASSERT_EQ(g.Export(&out), 0) << out;
  g.Translate("QV.dat:1", "係員「Welcome to the station, travellers, and mind the gap.」");
  g.Translate("QV.dat:choice 2", "To the left");
  ASSERT_EQ(g.Import(&out, "-o '" + g.game.dir.path + "-reference'"), 0) << out;
  g.Translate("QV.dat:3", "乗客Ａ「Goodbye.」");
  g.Translate("QV.dat:4", "The end", "#, fuzzy\n");
  std::string po = qvtest::ReadFile(g.Po());
  size_t at = po.find("msgctxt \"QV.dat:3\"");
  size_t end = po.find("\n\n", at);
  std::string obsolete;
  std::istringstream entry(po.substr(at, end - at));
  for (std::string line; std::getline(entry, line);) obsolete += "#~ " + line + "\n";
  po.replace(at, end - at + 1, obsolete);
  qvtest::WriteFile(g.Po(), po);
  ASSERT_EQ(qvtest::RunCommand("msgcat --width=24 '" + g.Po() + "' | sed 's/$/\\r/' > '" + g.Po() + ".w' && mv '" +
                                   g.Po() + ".w' '" + g.Po() + "'",
                               &out),
            0)
      << out;
  const std::string reworked = qvtest::ReadFile(g.Po());
  ASSERT_NE(reworked.find("msgstr \"\"\r\n\"係員「Welcome"), std::string::npos) << "msgcat wrapped nothing:\n" << reworked;
  ASSERT_NE(reworked.find("#~ msgctxt \"QV.dat:3\""), std::string::npos) << reworked;
  ASSERT_EQ(g.Import(&out, "-o '" + g.game.dir.path + "-reworked'"), 0) << out;
  EXPECT_NE(out.find("2 texts translated"), std::string::npos) << out;
  EXPECT_EQ(qvtest::ReadFile(g.game.dir.path + "-reworked/Script/ScPack.pak"),
            qvtest::ReadFile(g.game.dir.path + "-reference/Script/ScPack.pak"));

  // a refusal in the wrapped file names the line of its msgstr there
  std::string refused = reworked;
  at = refused.find("mind the gap");
  refused.replace(at, 4, "mind ☃");
  qvtest::WriteFile(g.Po(), refused);
  EXPECT_EQ(g.Import(&out, "-o '" + g.game.dir.path + "-refused'"), 1) << out;
  size_t msgstr = refused.rfind("msgstr", at);
  int line = 1 + static_cast<int>(std::count(refused.begin(), refused.begin() + static_cast<long>(msgstr), '\n'));
  EXPECT_NE(out.find(g.Po() + ":" + std::to_string(line) + ": QV.dat:1: \"☃\" (U+2603) has no Shift-JIS form"),
            std::string::npos)
      << out;
  EXPECT_FALSE(fs::exists(g.game.dir.path + "-refused"));
  std::error_code ec;
  for (const char* copy : {"-reference", "-reworked"}) fs::remove_all(g.game.dir.path + copy, ec);
}

TEST(ToolText, AProfileWithAnotherScriptKeyIsRefused) {
  TextGame g;
  std::string out, profile = qvtest::ReadFile(g.game.dir.path + "/qv-profile.toml");
  size_t at = profile.find("script_key = \"");
  ASSERT_NE(at, std::string::npos) << profile;
  profile.replace(at + 14, 6, "OTHERS");
  qvtest::WriteFile(g.game.dir / "other.toml", profile);
  const std::string args = " --profile '" + g.game.dir.path + "/other.toml' " + g.Dir() + " '" + g.Po() + "' 2>&1";
  for (const char* command : {"export", "import"}) {
    EXPECT_EQ(qvtest::RunCommand(qvtest::QvTool() + " text " + command + args, &out), 1) << command;
    EXPECT_NE(out.find("Script/ScPack.pak: member QV.dat: label After at "), std::string::npos) << command << "\n" << out;
    EXPECT_NE(out.find("does not start a line (is the profile's script_key this game's?"), std::string::npos) << out;
    EXPECT_FALSE(fs::exists(g.Po())) << command;
  }
}

TEST(ToolText, AnUnreadablePoFileIsRefusedWithItsLine) {
  TextGame g;
  std::string out, pak = g.Pack();
  qvtest::WriteFile(g.Po(), "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\nmsgctxt \"QV.dat:1\"\n"
                            "msgid \"係員「ようこそ。」\"\nmsgstr \"unterminated\n");
  EXPECT_EQ(g.Import(&out), 1);
  EXPECT_NE(out.find(g.Po() + ":8: end-of-line within string"), std::string::npos) << out;  // as msgfmt says it
  EXPECT_EQ(g.Pack(), pak);
}

// en.po holds a translation of every text of today's demo, none of them for a
// text that has changed since (its line comments may lag behind).
TEST(ToolText, TheEnglishPoFileIsCurrentWithTheDemosScenarios) {
  qvtest::TempDir demo;
  std::string out, po = std::string(QV_SOURCE_DIR) + "/demo/po/en.po";
  ASSERT_EQ(qvtest::RunCommand(std::string(QV_SOURCE_DIR) + "/tools/build-demo.sh " + QV_BIN_DIR + " " + demo.path + "/game",
                               &out),
            0)
      << out;
  qvtest::WriteFile(demo / "en.po", qvtest::ReadFile(po));
  ASSERT_EQ(qvtest::RunCommand(qvtest::QvTool() + " text export --profile " + QV_SOURCE_DIR + "/demo/qv-profile.toml " +
                                   demo.path + "/game " + demo.path + "/en.po",
                               &out),
            0)
      << out;
  const std::string again = qvtest::ReadFile(demo / "en.po");
  size_t texts = std::stoul(out), kept = std::stoul(out.substr(out.find('(') + 1));
  const char* refresh = "demo/po/en.po is behind the demo's scenarios: export over it (qvtool text export --profile "
                        "demo/qv-profile.toml build/demo-game demo/po/en.po) and translate what is new or fuzzy";
  EXPECT_EQ(kept, texts) << refresh << "\n" << out;
  EXPECT_EQ(again.find("#, fuzzy"), std::string::npos) << refresh;
}

TEST(ToolText, TheEnglishDemoChecksCleanAndSpeaksEnglish) {
  qvtest::TempDir demo;
  std::string out, game = demo.path + "/en";
  ASSERT_EQ(qvtest::RunCommand(std::string(QV_SOURCE_DIR) + "/tools/build-demo.sh " + QV_BIN_DIR + " " + game + " " +
                                   QV_SOURCE_DIR + "/demo/po/en.po",
                               &out),
            0)
      << out;
  EXPECT_EQ(out.find("warning"), std::string::npos) << "the import of en.po warns:\n" << out;
  std::string profile = std::string(QV_SOURCE_DIR) + "/demo/qv-profile.toml";
  EXPECT_EQ(qvtest::RunCommand(qvtest::QvTool() + " check --profile " + profile + " " + game, &out), 0) << out;
  EXPECT_EQ(out, "");
  // every text of the demo is translated, and none would show badly
  ASSERT_EQ(qvtest::RunCommand(qvtest::QvTool() + " text export --profile " + profile + " " + game + " " + demo.path +
                                   "/en-again.po",
                               &out),
            0)
      << out;
  std::string again = qvtest::ReadFile(demo.path + "/en-again.po");
  std::string original = qvtest::ReadFile(std::string(QV_SOURCE_DIR) + "/demo/po/en.po");
  for (const char* japanese : {"ようこそ", "はじめから", "第一話", "ソウタ"}) EXPECT_EQ(again.find(japanese), std::string::npos) << japanese;
  EXPECT_EQ(original.find("msgstr \"\"\n\n"), std::string::npos) << "an untranslated entry in en.po";
  qvtest::RunResult r = qvtest::RunQv({"--game", game}, qvtest::ReadFile(std::string(QV_SOURCE_DIR) + "/demo/play/00-opening.txt"));
  std::vector<std::string> speakers = qvtest::EventTexts(r, "text", "speaker");
  ASSERT_FALSE(speakers.empty()) << r.stderrText;
  EXPECT_EQ(speakers[0], "Guide");
  EXPECT_EQ(qvtest::EventTexts(r, "text")[0], "「Welcome to the demo game. 」");
  EXPECT_TRUE(qvtest::EventTexts(r, "errorbox").empty());
}

}  // namespace
