// Start-up rules that need no running engine: the install-information file,
// the data folders, the OS checks and the game profile.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/core/errorbox.h"
#include "engine/core/input.h"
#include "engine/core/process.h"
#include "engine/core/product.h"
#include "engine/shell/profile.h"
#include "engine/graphics/blink.h"
#include "engine/shell/startup.h"
#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/sysinfo.h"
#include "tests/support/support.h"

namespace {

// The main loop's sleep after a pass, in a window of the real clock: a pass
// that found nothing rests until the devices have something, as long as the
// window's timer allows while the eyes blink, else until the stop signals'
// look; a pass that took a message, and the simulated clock, keep the plain
// 10 ms step (no rest asked of the backend).
std::vector<uint32_t> g_rests;

TEST(MainLoop, APassThatFoundNothingRestsUntilTheBlinkOrTheSignalsLook) {
  platform::Backend window{"window", nullptr, nullptr, nullptr, nullptr, 1024, 768, 32};
  window.waitForInput = [](uint32_t ms) { g_rests.push_back(ms); };
  struct Case {
    const char* name;
    qv::MainLoopPass pass;
    bool blinking, skipping, simulated;
    uint32_t fewest, most;  // the rest asked for; 0, 0: none
  } cases[] = {
      {"idle", qv::kNothingDone, false, false, false, qv::kStopCheckMs, qv::kStopCheckMs},
      {"eyes blink", qv::kNothingDone, true, false, false, 10, 50},
      {"skipping holds the eyes", qv::kNothingDone, true, true, false, qv::kStopCheckMs, qv::kStopCheckMs},
      {"a message was taken", qv::kMessageDone, false, false, false, 0, 0},
      {"simulated clock", qv::kNothingDone, false, false, true, 0, 0},
  };
  for (const Case& c : cases) {
    platform::ResetClockForTests();
    if (c.simulated) {
      platform::UseSimulatedClock(0);
      platform::RegisterMainThread();
    }
    platform::SetBackend(&window);
    platform::SetWindowTimer(50);
    qv::SetBlinkActive(c.blinking ? 1 : 0);
    qv::g_input.skipMode.store(c.skipping ? 1 : 0);
    g_rests.clear();
    qv::RestAfterPass(c.pass);
    if (c.most == 0) {
      EXPECT_TRUE(g_rests.empty()) << c.name;
    } else {
      ASSERT_EQ(g_rests.size(), 1u) << c.name;
      EXPECT_GE(g_rests[0], c.fewest) << c.name;
      EXPECT_LE(g_rests[0], c.most) << c.name;
    }
    platform::SetWindowTimer(0);
    platform::SetBackend(nullptr);
    platform::UnregisterThisThread();
  }
  qv::SetBlinkActive(0);
  qv::g_input.skipMode.store(0);
  platform::ResetClockForTests();
}

// An error text with values is cut to 1,023 bytes, never inside a character.
TEST(ErrorBox, LongTextsAreCutAtWholeCharacters) {
  struct Case {
    std::string value;  // UTF-8, put in with %s after "x"
    std::string shown;
  };
  auto repeat = [](const std::string& s, int n) {
    std::string r;
    for (int i = 0; i < n; ++i) r += s;
    return r;
  };
  const Case cases[] = {
      {repeat("あ", 600), "x" + repeat("あ", 511)},  // 1 + 1022 bytes: the cut falls between characters
      {"y" + repeat("あ", 600), "xy" + repeat("あ", 510)},  // the cut would split the 511th
      {repeat("a", 2000), "x" + repeat("a", 1022)},
      {"short", "xshort"},
  };
  for (const Case& c : cases) {
    qvtest::BoxCapture boxes;
    qv::ErrorBoxF("x%s", platform::Utf8ToSjis(c.value.c_str()).c_str());
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], c.shown) << c.value.size();
  }
}

struct InstallCase {
  const char* text;
  const char* root;
  int maximum;
};

TEST(InstallInfo, FirstLineAndTokens) {
  const InstallCase cases[] = {
      {"C:\\Games\\Vessa\\QV\\\r\n10 ", "C:\\Games\\", 1},
      {"\"C:\\Games\\Vessa\\QV\\\"\r\n10 ", "C:\\Games\\", 1},       // quoted
      {"C:\\Games\\VESSA\\qv\\\n", "C:\\Games\\", 0},                // any letter case
      {"C:\\vessa\\qv\\x\\Vessa\\QV\\\n", "C:\\vessa\\qv\\x\\", 0},  // cut at the last marker
      {"C:\\Elsewhere\\\n10 ", "C:\\Elsewhere\\", 1},                // no marker: the whole line
      {"C:\\G\\Vessa\\QV\\\n10", "C:\\G\\", 0},                      // last token never tested
      {"C:\\G\\Vessa\\QV\\\n010 ", "C:\\G\\", 1},                    // value 10
      {"C:\\G\\Vessa\\QV\\\n1x0 ", "C:\\G\\", 1},                    // other characters skipped
      {"C:\\G\\Vessa\\QV\\\n\n1\n0 ", "C:\\G\\", 1},                 // line ends skipped too
      {"C:\\G\\Vessa\\QV\\\n11 10", "C:\\G\\", 0},
      {"C:\\G\\Vessa\\QV\\\n0000000010 ", "C:\\G\\", 0},  // nine digits kept: 000000001
  };
  for (const InstallCase& c : cases) {
    qv::InstallInfo info;
    qv::ParseInstallInfo(c.text, std::strlen(c.text), &info);
    EXPECT_STREQ(info.installRoot, c.root) << c.text;
    EXPECT_EQ(info.maximumInstall, c.maximum) << c.text;
  }
}

TEST(InstallInfo, FoldersUseTheCanonicalCase) {
  qv::BuildDataFolders("C:\\Games\\", 0, "D:");
  EXPECT_STREQ(qv::g_paths.cgFolder, "C:\\Games\\Vessa\\QV\\CG\\");
  EXPECT_STREQ(qv::g_paths.scriptFolder, "C:\\Games\\Vessa\\QV\\Script\\");
  EXPECT_STREQ(qv::g_paths.mediaRoot, "D:\\");
  EXPECT_STREQ(qv::g_paths.waveFolder, "D:\\QV\\QV\\WAVE\\");
  qv::BuildDataFolders("C:\\Games\\", 1, "E:\\");
  EXPECT_STREQ(qv::g_paths.waveFolder, "C:\\Games\\Vessa\\QV\\WAVE\\");
}

TEST(OsVersion, TextsByPlatform) {
  struct Case {
    const char* os;
    const char* text;
    int perUser;
  } cases[] = {
      {"5.1", "5.1 Build:2600 Service Pack 3", 1},
      {"5.0", "5.0 Build:2195 Service Pack 4", 1},
      {"nt4", "4.0 Build:1381 Service Pack 6", 0},
      {"98", "4.10.1998 ", 0},
      {"win32s", "Windows3.1 + Win32s", 0},
  };
  for (const Case& c : cases) {
    platform::OsVersion v;
    ASSERT_TRUE(platform::ParseOsVersion(c.os, &v));
    platform::SetOsVersion(v);
    qv::g_paths.perUserFolder = 0;
    qvtest::BoxCapture boxes;
    EXPECT_EQ(qv::CheckOsVersion(), 1);
    EXPECT_EQ(qv::g_paths.perUserFolder, c.perUser) << c.os;
    char text[128];
    qv::GetOsVersionText(text, sizeof text);
    EXPECT_STREQ(text, c.text);
  }
  platform::OsVersion xp;
  platform::ParseOsVersion("5.1", &xp);
  platform::SetOsVersion(xp);
}

TEST(OsVersion, WarningsDoNotStop) {
  platform::OsVersion nt4;
  ASSERT_TRUE(platform::ParseOsVersion("nt4", &nt4));
  platform::SetOsVersion(nt4);
  qvtest::BoxCapture boxes;
  EXPECT_EQ(qv::CheckOsVersion(), 1);
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], "Windows NTは動作保証外です！");
  EXPECT_EQ(boxes.titles[0], "警告");
  platform::OsVersion xp;
  platform::ParseOsVersion("5.1", &xp);
  platform::SetOsVersion(xp);
}

TEST(Profile, ReadsKeysSpeakersAndBlinks) {
  qvtest::TempDir dir;
  std::string text = qvtest::DefaultProfileText() +
                     "[blink_timing]\ninterval = 40\npause = 700\n\n[[blink]]\nslot = 3\npicture = \"mABC0001\"\n"
                     "frames = 3\nwidth = 80\nheight = 24\nx = 300\ny = 120\nanchor = 2\n";
  qvtest::WriteFile(dir / "p.toml", text);
  char error[256];
  ASSERT_EQ(qv::LoadProfile((dir / "p.toml").c_str(), error, sizeof error), 1) << error;
  EXPECT_STREQ(qv::g_profile.scrambleKey, qvtest::kTestScrambleKey);
  EXPECT_STREQ(qv::g_profile.scriptKey, "QWERTY");
  EXPECT_EQ(platform::SjisToUtf8(qv::g_speakers[2].name), "乗客Ａ");
  EXPECT_EQ(qv::g_speakers[2].green, 140);
  EXPECT_EQ(qv::g_speakers[0].name[0], 0);
  EXPECT_EQ(qv::g_blinks[0].timing[1], 40);
  EXPECT_EQ(qv::g_blinks[0].timing[2], 700);
  EXPECT_STREQ(qv::g_blinks[3].picture, "mABC0001");
  EXPECT_EQ(qv::g_blinks[3].anchor, 2);
  EXPECT_STREQ(qv::g_profile.title, "Quorvane") << "without a title the window keeps the original's";
}

TEST(Profile, TitleNamesTheWindowInShiftJis) {
  qvtest::TempDir dir;
  qvtest::WriteFile(dir / "p.toml", "title = \"qv デモゲーム\"\n" + qvtest::DefaultProfileText());
  char error[256];
  ASSERT_EQ(qv::LoadProfile((dir / "p.toml").c_str(), error, sizeof error), 1) << error;
  EXPECT_EQ(platform::SjisToUtf8(qv::g_profile.title), "qv デモゲーム");
}

// Categories the profile does not give keep the product's counts and registers.
TEST(Profile, ReadsTheGalleryCatalogueOverItsDefaults) {
  qvtest::TempDir dir;
  qvtest::WriteFile(dir / "p.toml", qvtest::DefaultProfileText() +
                                        "[[cg_category]]\ncategory = 3\nfirst_register = 10\nnames = [\"A01-0121\", \"B\"]\n");
  char error[256];
  ASSERT_EQ(qv::LoadProfile((dir / "p.toml").c_str(), error, sizeof error), 1) << error;
  EXPECT_EQ(qv::g_cgCatalogue[3].pictures, 2);
  EXPECT_EQ(qv::g_cgCatalogue[3].firstRegister, 10);
  EXPECT_STREQ(qv::g_cgCatalogue[3].names[0], "A01-0121");
  EXPECT_EQ(qv::CgPages(3), 1);
  const int pictures[10] = {37, 45, 18, 20, 26, 13, 30, 30, 39, 33}, pages[10] = {5, 5, 2, 3, 3, 2, 4, 4, 5, 4};
  for (int g = 0; g < 10; ++g) {
    if (g == 3) continue;
    EXPECT_EQ(qv::g_cgCatalogue[g].pictures, pictures[g]) << g;
    EXPECT_EQ(qv::g_cgCatalogue[g].firstRegister, 500 + 50 * g) << g;
    EXPECT_EQ(qv::CgPages(g), pages[g]) << g;
  }
  qvtest::WriteFile(dir / "p.toml", qvtest::DefaultProfileText());
  ASSERT_EQ(qv::LoadProfile((dir / "p.toml").c_str(), error, sizeof error), 1) << error;
  EXPECT_EQ(qv::g_cgCatalogue[3].pictures, 20) << "a profile read again starts from the defaults";
  EXPECT_EQ(qv::g_cgCatalogue[3].names[0][0], 0);
}

TEST(Profile, RefusesBadValuesWithAReason) {
  struct Case {
    std::string text;
    const char* reason;
  } cases[] = {
      {"script_key = \"QWERTY\"\n", "scramble_key"},
      {"scramble_key = \"short\"\nscript_key = \"QWERTY\"\n", "46"},
      {std::string("scramble_key = \"") + qvtest::kTestScrambleKey + "\"\nscript_key = \"qwerty\"\n", "upper-case"},
      {qvtest::DefaultProfileText() + "[[speaker]]\nslot = 1\nname = \"x\"\ncolor = [1, 2, 3]\n", "used twice"},
      {qvtest::DefaultProfileText() + "[[speaker]]\nslot = 80\nname = \"x\"\ncolor = [1, 2, 3]\n", "slot"},
      {qvtest::DefaultProfileText() + "[[speaker]]\nslot = 9\nname = \"x\"\ncolor = [1, 2, 300]\n", "0..255"},
      {"scramble_key = = 1\n", "line 1"},
      {"title = \"\"\n" + qvtest::DefaultProfileText(), "'title'"},
      {"title = \"" + std::string(64, 'x') + std::string(32, 'y') + std::string(32, 'z') + "\"\n" +
           qvtest::DefaultProfileText(),
       "'title' is longer than 127"},
      {"title = 5\n" + qvtest::DefaultProfileText(), "'title'"},
      {qvtest::DefaultProfileText() + "[[cg_category]]\ncategory = 10\nnames = []\n", "category"},
      {qvtest::DefaultProfileText() + "[[cg_category]]\ncategory = 1\nnames = []\n[[cg_category]]\ncategory = 1\nnames = []\n",
       "given twice"},
      {qvtest::DefaultProfileText() + "[[cg_category]]\ncategory = 1\npictures = 2\nnames = [\"a\"]\n", "each of the 2"},
      {qvtest::DefaultProfileText() + "[[cg_category]]\ncategory = 1\nfirst_register = 1000\nnames = [\"a\", \"b\"]\n",
       "first_register"},
      {qvtest::DefaultProfileText() + "[[cg_category]]\ncategory = 1\nnames = [1]\n", "strings"},
  };
  qvtest::TempDir dir;
  for (const Case& c : cases) {
    qvtest::WriteFile(dir / "p.toml", c.text);
    char error[256] = {};
    EXPECT_EQ(qv::LoadProfile((dir / "p.toml").c_str(), error, sizeof error), 0) << c.text;
    EXPECT_NE(std::string(error).find(c.reason), std::string::npos) << error;
    EXPECT_NE(std::string(error).find("p.toml"), std::string::npos) << error;
  }
}

}  // namespace
