// The picture loader: where pictures are found, what reaches the target and
// picture surface 10, failures, malformed headers, and BMPs of 16, 24 and 32
// bits per pixel written by ImageMagick.
#include "engine/core/product.h"
#include "engine/graphics/picture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/process.h"
#include "engine/graphics/lzss.h"
#include "engine/save/records.h"
#include "platform/fs.h"
#include "tests/support/game.h"
#include "tests/support/support.h"

namespace {

using qvtest::BoxCapture;

constexpr uint16_t kRed = 0x7C00, kGreen = 0x03E0, kBlue = 0x001F, kWhite = 0x7FFF;

// A picture file made by ImageMagick from its arguments, e.g. "-size 8x8 xc:red", as BMP3.
std::string Convert(const std::string& args, const std::string& outputOptions = "") {
  qvtest::TempDir dir;
  std::string out;
  int status = qvtest::RunCommand("convert " + args + " " + outputOptions + " BMP3:" + dir / "p.bmp", &out);
  EXPECT_EQ(status, 0) << args << ": " << out;
  return qvtest::ReadFile(dir / "p.bmp");
}

// ImageMagick marks its 16-bit 5-5-5 rows as bit fields without giving the
// masks; the rows themselves are plain 5-5-5.
std::string Convert16(const std::string& args) {
  std::string bmp = Convert(args, "-define bmp:subtype=RGB555");
  EXPECT_EQ(bmp[28], 16);
  EXPECT_EQ(bmp[30], 3) << "ImageMagick's 16-bit marking changed";
  bmp[30] = 0;
  return bmp;
}

std::string Gr(const std::string& bmp) {
  std::vector<uint8_t> out(qv::LzssEncodeBound(static_cast<uint32_t>(bmp.size())));
  int n = qv::LzssEncode(out.data(), static_cast<uint32_t>(out.size()), reinterpret_cast<const uint8_t*>(bmp.data()),
                         static_cast<uint32_t>(bmp.size()));
  EXPECT_GT(n, 0);
  return std::string(reinterpret_cast<char*>(out.data()), static_cast<size_t>(n > 0 ? n : 0));
}

class PictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ResetFsForTests();
    platform::MapDrive('C', dir.path);
    qvtest::MakeFolders(dir / "CG");
    std::snprintf(qv::g_paths.cgFolder, sizeof qv::g_paths.cgFolder, "C:\\CG\\");
    std::memcpy(qv::g_profile.scrambleKey, qvtest::kTestScrambleKey, 47);
    std::memset(qv::g_blinks, 0, sizeof qv::g_blinks);
    std::snprintf(qv::g_blinks[0].picture, 64, "mabc0001");  // entry 0 never matches
    std::snprintf(qv::g_blinks[4].picture, 64, "mxyz0002");
    saved10 = qv::g_pictures[10];
    savedDecode = qv::g_decode;
    qv::g_decode = qv::CreateSurface(0, 2048, 2048);
    qv::g_pictures[10] = qv::CreateSurface(0, 800, 600);
    target = qv::CreateSurface(0, 800, 600);
    SetPack({});
  }
  void TearDown() override {
    qv::PackClose(&qv::g_cgPack);
    qv::ReleaseSurface(target);
    qv::ReleaseSurface(qv::g_pictures[10]);
    qv::ReleaseSurface(qv::g_decode);
    qv::g_pictures[10] = saved10;
    qv::g_decode = savedDecode;
    platform::ResetFsForTests();
  }
  void SetPack(const std::vector<std::pair<std::string, std::string>>& members) {
    qv::PackClose(&qv::g_cgPack);
    qvtest::WritePackFiles(dir / "CG/CgPack", members);
    qv::PackOpen(&qv::g_cgPack, "C:\\CG\\CgPack.idx", "C:\\CG\\CgPack.pak");
    ASSERT_NE(qv::g_cgPack.data, platform::kInvalidFile);
  }
  void Loose(const std::string& name, const std::string& bytes) { qvtest::WriteFile(dir / "CG/" + name, bytes); }
  static uint16_t At(const qv::Surface& s, int x, int y) { return *qv::PixelAt(s, x, y); }
  static void Fill(const qv::Surface& s, uint16_t v) {
    for (long i = 0; i < static_cast<long>(s.header.width) * s.header.height; ++i) s.pixels[i] = v;
  }
  qv::Surface Load(const char* name) { return qv::LoadPicture(name, target); }

  qvtest::TempDir dir;
  qv::Surface target{}, saved10{}, savedDecode{};
};

TEST_F(PictureTest, SearchOrderIsPackBmpPackGrLooseGrLooseBmp) {
  const std::string red = Convert("-size 800x600 xc:red"), green = Convert("-size 800x600 xc:lime"),
                    blue = Convert("-size 800x600 xc:blue"), white = Convert("-size 800x600 xc:white");
  struct Case {
    bool packBmp, packGr, looseGr, looseBmp;
    uint16_t expected;
  } cases[] = {
      {true, true, true, true, kRed},
      {false, true, true, true, kGreen},
      {false, false, true, true, kBlue},
      {false, false, false, true, kWhite},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<std::string, std::string>> members = {{"other.bmp", blue}};
    if (c.packBmp) members.push_back({"BG.BMP", red});
    if (c.packGr) members.push_back({"bg.gr", Gr(green)});
    SetPack(members);
    std::remove((dir / "CG/bg.gr").c_str());
    std::remove((dir / "CG/bg.bmp").c_str());
    if (c.looseGr) Loose("bg.gr", Gr(blue));
    if (c.looseBmp) Loose("bg.bmp", white);
    BoxCapture boxes;
    qv::Surface result = Load("bg");
    EXPECT_EQ(result.pixels, target.pixels);
    EXPECT_EQ(At(target, 0, 0), c.expected);
    EXPECT_EQ(At(target, 799, 599), c.expected);
    EXPECT_TRUE(boxes.texts.empty());
  }
}

TEST_F(PictureTest, PackLookupComparesTheWholeNameWithItsExtension) {
  const std::string red = Convert("-size 16x16 xc:red"), green = Convert("-size 16x16 xc:lime"),
                    white = Convert("-size 16x16 xc:white");
  SetPack({{"bg10.bmp", red}, {"BG1.BMP", green}});
  Load("bg1");
  EXPECT_EQ(At(target, 0, 0), kGreen);

  SetPack({{"bg10.bmp", red}});
  Loose("bg1.bmp", white);
  Load("bg1");
  EXPECT_EQ(At(target, 0, 0), kWhite) << "bg1 never picks up bg10.bmp";
}

TEST_F(PictureTest, SmallerPictureLeavesTheRestOfTheTargetBlack) {
  SetPack({{"full.bmp", Convert("-size 800x600 xc:white")}, {"small.gr", Gr(Convert("-size 640x480 xc:red"))}});
  Load("full");  // leaves white in the decode surface
  Fill(target, 0x1234);
  qv::Surface result = Load("small");
  EXPECT_EQ(At(target, 0, 0), kRed);
  EXPECT_EQ(At(target, 639, 479), kRed);
  EXPECT_EQ(At(target, 640, 0), 0);
  EXPECT_EQ(At(target, 0, 480), 0);
  EXPECT_EQ(At(target, 799, 599), 0);
  EXPECT_EQ(result.header.width, 640);
  EXPECT_EQ(result.header.height, 480);
  EXPECT_EQ(result.header.bitCount, 16);
  EXPECT_EQ(result.header.sizeImage, 960000u);
  EXPECT_EQ(result.dc, target.dc);
  EXPECT_EQ(target.header.width, 800) << "the target's own record is not changed";
}

// Whatever an earlier picture left in the decode surface, the target shows the
// new picture where it lies and black everywhere else, for pictures narrower,
// wider, shorter and taller than the screen.
TEST_F(PictureTest, EveryPictureLeavesBlackWhereItDoesNotReach) {
  struct Case {
    int width, height;
  };
  const Case cases[] = {{640, 480}, {1000, 300}, {300, 1000}, {800, 600}, {800, 1200}, {1, 1}, {799, 801}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height);
    Fill(qv::g_decode, kWhite);
    SetPack({{"pic.bmp", Convert16("-size " + std::to_string(c.width) + "x" + std::to_string(c.height) + " xc:blue")}});
    Fill(target, 0x1234);
    ASSERT_NE(Load("pic").pixels, nullptr);
    for (int y = 0; y < 600; y += 7)
      for (int x = 0; x < 800; x += 3)
        ASSERT_EQ(At(target, x, y), x < c.width && y < c.height ? kBlue : 0) << x << "," << y;
    // the square's rows below the screen are what a blink picture's frames come from
    for (int y = 600; y < 800; y += 5)
      for (int x = 0; x < 800; x += 3)
        ASSERT_EQ(At(qv::g_decode, x, y), x < c.width && y < c.height ? kBlue : 0) << x << "," << y;
    for (int y : {0, c.height - 1, c.height, 599}) {
      for (int x : {0, c.width - 1, c.width, 799}) {
        if (x >= 800 || y >= 600) continue;
        EXPECT_EQ(At(target, x, y), x < c.width && y < c.height ? kBlue : 0) << x << "," << y;
      }
    }
  }
}

TEST_F(PictureTest, BlinkPictureSendsItsLowerHalfToSurfaceTen) {
  std::string blink = Convert16("-size 800x600 xc:red -size 800x600 xc:blue -append");
  ASSERT_EQ(blink.size(), 54u + 1920000u);
  SetPack({{"MXYZ0002.GR", Gr(blink)}, {"bg.bmp", Convert("-size 800x600 xc:white")}});
  Fill(qv::g_pictures[10], 0x1111);

  qv::g_blinkActive = 1;
  qv::g_game.scene.blinkActive = 1;
  Load("bg");
  EXPECT_EQ(qv::g_blinkActive, 1) << "other pictures leave the blinker alone";
  EXPECT_EQ(At(qv::g_pictures[10], 0, 0), 0x1111);

  qv::Surface result = Load("mxyz0002");
  EXPECT_EQ(qv::g_blinkActive, 0);
  EXPECT_EQ(qv::g_game.scene.blinkActive, 0) << "the game state's copy goes with it";
  EXPECT_EQ(result.header.height, 1200);
  const std::pair<int, int> points[] = {{0, 0}, {799, 599}, {400, 300}};
  for (auto [x, y] : points) {
    EXPECT_EQ(At(target, x, y), kRed) << x << "," << y;
    EXPECT_EQ(At(qv::g_pictures[10], x, y), kBlue) << x << "," << y;
  }
}

TEST_F(PictureTest, BlinkTableEntryZeroNeverMatches) {
  SetPack({{"mabc0001.bmp", Convert("-size 800x600 xc:red")}});
  Fill(qv::g_pictures[10], 0x1111);
  qv::g_blinkActive = 1;
  Load("MABC0001");
  EXPECT_EQ(At(target, 0, 0), kRed);
  EXPECT_EQ(qv::g_blinkActive, 1);
  EXPECT_EQ(At(qv::g_pictures[10], 0, 0), 0x1111);
}

TEST_F(PictureTest, FailedLoadLeavesTheTargetAndNamesThePicture) {
  Fill(target, 0x2345);
  BoxCapture boxes;
  qv::Surface result = Load("nothere");
  EXPECT_EQ(result.pixels, nullptr);
  EXPECT_EQ(result.dc, target.dc);
  EXPECT_EQ(std::memcmp(&result.header, &target.header, sizeof result.header), 0);
  EXPECT_EQ(At(target, 0, 0), 0x2345);
  EXPECT_EQ(At(target, 799, 599), 0x2345);
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], "ＣＧファイル読み込み失敗しました nothere");
  EXPECT_EQ(boxes.titles[0], "エラー");
}

TEST_F(PictureTest, PackReadErrorFallsThroughToTheFolder) {
  SetPack({{"bg.bmp", Convert("-size 8x8 xc:red")}});
  std::string data = qvtest::ReadFile(dir / "CG/CgPack.pak");
  qvtest::WriteFile(dir / "CG/CgPack.pak", data.substr(0, 100));
  Loose("bg.bmp", Convert("-size 8x8 xc:white"));
  BoxCapture boxes;
  Load("bg");
  EXPECT_EQ(At(target, 0, 0), kWhite);
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], "パックデータ内の bg.bmp 読み込み時に\nエラーが発生しました");
}

TEST_F(PictureTest, MalformedHeadersAreRefused) {
  const std::string good = Convert("-size 8x8 xc:red");
  ASSERT_EQ(good.size(), 54u + 8 * 24);
  struct Case {
    const char* what;
    size_t at;  // field offset in the file; 0: no change
    int bytes;
    uint32_t value;
    size_t keep;  // bytes of the file kept; 0: all
  } cases[] = {
      {"width 0", 18, 4, 0, 0},
      {"width 2049", 18, 4, 2049, 0},
      {"height 0", 22, 4, 0, 0},
      {"top-down rows", 22, 4, static_cast<uint32_t>(-8), 0},
      {"height 2049", 22, 4, 2049, 0},
      {"two planes", 26, 2, 2, 0},
      {"8 bits per pixel", 28, 2, 8, 0},
      {"run-length compression", 30, 4, 1, 0},
      {"colour table", 46, 4, 4, 0},
      {"a larger info header", 14, 4, 108, 0},
      {"rows beyond the data", 0, 0, 0, 54 + 8 * 24 - 1},
      {"header only", 0, 0, 0, 54},
      {"file shorter than its headers", 0, 0, 0, 40},
  };
  for (const Case& c : cases) {
    std::string bad = good;
    if (c.at) {
      for (int i = 0; i < c.bytes; ++i) bad[c.at + i] = static_cast<char>(c.value >> (8 * i));
    }
    if (c.keep) bad.resize(c.keep);
    for (int source = 0; source < 3; ++source) {
      std::remove((dir / "CG/bad.bmp").c_str());
      std::remove((dir / "CG/bad.gr").c_str());
      if (source == 0) SetPack({{"bad.bmp", bad}});
      if (source == 1) SetPack({{"bad.gr", Gr(bad)}});
      if (source == 2) {
        SetPack({});
        Loose("bad.bmp", bad);
      }
      Fill(target, 0x3456);
      BoxCapture boxes;
      qv::Surface result = Load("bad");
      EXPECT_EQ(result.pixels, nullptr) << c.what << " from source " << source;
      EXPECT_EQ(At(target, 0, 0), 0x3456) << c.what << " from source " << source;
      ASSERT_EQ(boxes.texts.size(), 1u) << c.what;
      EXPECT_EQ(boxes.texts[0], "ＣＧファイル読み込み失敗しました bad") << c.what;
    }
  }
  // the same file unchanged loads from every source
  SetPack({{"bad.bmp", good}});
  EXPECT_NE(Load("bad").pixels, nullptr);
}

TEST_F(PictureTest, RowsOfMoreThanTwoMillionBytesAreRefusedEvenWhenPresent) {
  // 2048 x 326 at 24 bits: 2,002,944 bytes of rows
  std::string big = Convert("-size 2048x326 xc:red");
  Loose("big.bmp", big);
  BoxCapture boxes;
  EXPECT_EQ(Load("big").pixels, nullptr);
  ASSERT_EQ(boxes.texts.size(), 1u);
  // and the largest allowed picture, 2048 x 325, loads
  Loose("big.bmp", Convert("-size 2048x325 xc:lime"));
  EXPECT_NE(Load("big").pixels, nullptr);
  EXPECT_EQ(At(target, 799, 324), kGreen);
  EXPECT_EQ(At(target, 799, 325), 0);
}

TEST_F(PictureTest, SixteenTwentyFourAndThirtyTwoBitPicturesGiveExact555Values) {
  // channel values 8k + 7: ImageMagick's own 5-bit scaling and the engine's
  // dropping of the low bits agree on them
  const std::string pixels =
      "-size 1x1 xc:'rgb(255,135,7)' xc:'rgb(7,255,71)' +append "
      "\\( -size 1x1 xc:'rgb(39,71,103)' xc:'rgb(135,103,39)' +append \\) -append";
  struct Case {
    const char* what;
    std::string bmp;
  } cases[] = {
      {"16-bit", Convert16(pixels)},
      {"24-bit", Convert(pixels)},
      {"32-bit", Convert(pixels + " -alpha on", "-define bmp3:alpha=true")},
  };
  const uint16_t expected[2][2] = {{0x7E00, 0x03E8}, {0x110C, 0x4184}};
  for (const Case& c : cases) {
    Loose("px.bmp", c.bmp);
    Fill(target, 0x7777);
    BoxCapture boxes;
    qv::Surface result = Load("px");
    ASSERT_NE(result.pixels, nullptr) << c.what;
    EXPECT_EQ(result.header.width, 2);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 2; ++x) EXPECT_EQ(At(target, x, y), expected[y][x]) << c.what << " " << x << "," << y;
    EXPECT_EQ(At(target, 2, 0), 0) << c.what;
  }
  // as ImageMagick writes it, the 16-bit file claims bit fields it does not hold
  Loose("px.bmp", Convert(pixels, "-define bmp:subtype=RGB555"));
  BoxCapture boxes;
  EXPECT_EQ(Load("px").pixels, nullptr);
  EXPECT_EQ(boxes.texts.size(), 1u);
}

TEST_F(PictureTest, OverlongNamesAreRefused) {
  std::string name(60, 'n');
  BoxCapture boxes;
  EXPECT_EQ(Load(name.c_str()).pixels, nullptr);
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], "ＣＧファイル読み込み失敗しました " + name);
}

}  // namespace
