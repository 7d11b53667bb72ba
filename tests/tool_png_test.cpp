// qvtool's PNG paths: pictures made by ImageMagick go into GR files as the
// engine draws them (5 bits a channel) and come back out as PNG.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/game.h"
#include "tests/support/support.h"

namespace {

class ToolPngTest : public ::testing::Test {
 protected:
  int Run(const std::string& command, std::string* output) {
    return qvtest::RunCommand("cd '" + dir.path + "' && " + command + " 2>&1", output);
  }
  int Tool(const std::string& args, std::string* output) { return Run(qvtest::QvTool() + " " + args, output); }
  // The picture's 8-bit RGB bytes, top row first, as ImageMagick reads it.
  std::string Rgb(const std::string& file) {
    std::string out;
    EXPECT_EQ(qvtest::RunCommand("convert '" + (dir / file) + "' -depth 8 rgb:-", &out), 0) << file;
    return out;
  }
  qvtest::TempDir dir;
};

// A channel cut to 5 bits and widened back as screenshots show it.
uint8_t EngineChannel(uint8_t v) { return static_cast<uint8_t>((v >> 3) << 3 | (v >> 5)); }

TEST_F(ToolPngTest, PngToGrToPngFollowsTheEnginesColourRule) {
  std::string out;
  // top red to bottom blue, and a green-to-black ramp across: every low-bit pattern occurs
  ASSERT_EQ(Run("convert -size 37x23 gradient:red-blue \\( -size 37x23 gradient:lime-black -rotate 90 -resize 37x23! \\) "
                "-compose plus -composite -depth 8 PNG24:in.png",
                &out),
            0)
      << out;
  ASSERT_EQ(Tool("gr encode in.png pic.gr", &out), 0) << out;
  EXPECT_NE(out.find("pixels change colour: the engine keeps 5 bits"), std::string::npos) << out;
  ASSERT_EQ(Tool("gr decode pic.gr out.png", &out), 0) << out;
  const std::string in = Rgb("in.png"), back = Rgb("out.png");
  ASSERT_EQ(in.size(), 37u * 23 * 3);
  ASSERT_EQ(back.size(), in.size());
  int wrong = 0;
  for (size_t i = 0; i < in.size(); ++i) wrong += back[i] != static_cast<char>(EngineChannel(static_cast<uint8_t>(in[i])));
  EXPECT_EQ(wrong, 0);
  // what came out is exactly what the engine shows: encoding it again loses nothing and gives the same file
  ASSERT_EQ(Tool("gr encode out.png again.gr", &out), 0) << out;
  EXPECT_EQ(out.find("change colour"), std::string::npos) << out;
  EXPECT_EQ(qvtest::ReadFile(dir / "pic.gr"), qvtest::ReadFile(dir / "again.gr"));
  // the GR holds a 16-bit BMP, which decodes as BMP too
  ASSERT_EQ(Tool("gr decode pic.gr out.bmp", &out), 0) << out;
  const std::string bmp = qvtest::ReadFile(dir / "out.bmp");
  ASSERT_GT(bmp.size(), 30u);
  EXPECT_EQ(bmp[28], 16);
}

TEST_F(ToolPngTest, TransparencyIsToldAndPicturesTheLoaderRefusesAreNotWritten) {
  std::string out;
  ASSERT_EQ(Run("convert -size 4x4 xc:'rgba(255,0,0,0.5)' half.png && convert -size 2049x1 xc:white wide.png", &out), 0)
      << out;
  ASSERT_EQ(Tool("gr encode half.png half.gr", &out), 0) << out;
  EXPECT_NE(out.find("16 pixels are not opaque"), std::string::npos) << out;
  EXPECT_NE(Tool("gr encode wide.png wide.gr", &out), 0);
  EXPECT_NE(out.find("wider or taller than 2048"), std::string::npos) << out;
  ASSERT_EQ(Run("convert -size 4x4 xc:red JPEG:photo.png", &out), 0) << out;
  EXPECT_EQ(Tool("gr encode photo.png photo.gr", &out), 1);
  EXPECT_NE(out.find("photo.png is neither a PNG nor a BMP file"), std::string::npos) << out;
  qvtest::WriteFile(dir / "junk.gr", std::string(100, 'x'));
  EXPECT_NE(Tool("gr decode junk.gr junk.png", &out), 0);
  EXPECT_NE(out.find("the engine would refuse this picture"), std::string::npos) << out;
}

TEST_F(ToolPngTest, PackExtractWritesPicturesAsPngBesideTheMembers) {
  qvtest::WriteFile(dir / "qv-profile.toml", qvtest::DefaultProfileText());
  std::string out;
  ASSERT_EQ(Run("convert -size 8x6 xc:'rgb(248,0,0)' -fill 'rgb(0,0,248)' -draw 'point 0,0' BMP3:bg01.bmp", &out), 0)
      << out;
  ASSERT_EQ(Tool("gr encode bg01.bmp ev01.gr", &out), 0) << out;
  qvtest::WriteFile(dir / "notes.txt", "not a picture");
  ASSERT_EQ(Tool("pack create --profile qv-profile.toml CG/CgPack bg01.bmp ev01.gr notes.txt", &out), 0) << out;
  ASSERT_EQ(Tool("pack extract --png --profile qv-profile.toml CG/CgPack x", &out), 0) << out;
  for (const char* name : {"x/bg01.bmp", "x/ev01.gr", "x/notes.txt", "x/bg01.png", "x/ev01.png"}) {
    EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "x/notes.png"));
  for (const char* png : {"x/bg01.png", "x/ev01.png"}) {
    EXPECT_EQ(qvtest::ShotPixel(dir / png, 0, 0), 0x001F) << png;  // the top-left point stays at the top left
    EXPECT_EQ(qvtest::ShotPixel(dir / png, 7, 5), 0x7C00) << png;
  }
}

}  // namespace
