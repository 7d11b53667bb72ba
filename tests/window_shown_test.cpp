// What the window shows (the backing image or a movie's frame over it, the
// open dialogs on top) as the window reads it and as a screenshot keeps it:
// a shot is the picture of the moment it was asked for, however late its
// writer gets to it.
#include <gtest/gtest.h>
#include <png.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/dialog_host.h"
#include "platform/window.h"
#include "tests/support/support.h"

namespace {

using namespace platform;

constexpr size_t kPixels = static_cast<size_t>(kScreenWidth) * kScreenHeight;

// A backing image with a different 5-5-5 colour at every place of a row and column.
void PresentPattern(int seed) {
  std::vector<uint16_t> surface(kPixels);
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x)
      surface[static_cast<size_t>(kScreenHeight - 1 - y) * kScreenWidth + x] =
          static_cast<uint16_t>((x * 7 + y * 13 + seed) & 0x7FFF);
  PresentToWindow(surface.data(), kScreenWidth, kScreenHeight, 0, 0, kScreenWidth, kScreenHeight, 0, 0);
}

// A movie frame in full 8-bit colours, most of which 5-5-5 cannot hold.
std::vector<uint32_t> Frame(int seed) {
  std::vector<uint32_t> frame(kPixels);
  for (size_t i = 0; i < kPixels; ++i) frame[i] = 0xFF000000u | static_cast<uint32_t>((i * 2654435761u + seed) & 0xFFFFFF);
  return frame;
}

std::vector<uint32_t> Shown(int x, int y, int w, int h) {
  std::vector<uint32_t> out(static_cast<size_t>(w) * h);
  ReadShownRect(x, y, w, h, out.data());
  return out;
}

std::vector<uint32_t> ReadPngArgb(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  image.format = PNG_FORMAT_BGRA;  // 0xAARRGGBB in memory on a little-endian machine
  std::vector<uint32_t> pixels(PNG_IMAGE_SIZE(image) / 4);
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) || image.width != kScreenWidth ||
      image.height != kScreenHeight)
    return {};
  return pixels;
}

// Opens a dialog on a thread of its own, as the engine does, until destroyed.
class OpenDialog {
 public:
  OpenDialog() {
    opener_ = std::thread([] { DialogRun(kResource, nullptr, nullptr); });
    for (int i = 0; i < 500 && !DialogIsOpen(); ++i) Sleep(2);
  }
  ~OpenDialog() {
    DialogPress(kOk);
    opener_.join();
  }

 private:
  static constexpr int kOk = 1;
  static constexpr ControlTemplate kControls[] = {{ControlKind::kButton, kOk, "OK", 10, 10, 40, 14, 0}};
  static constexpr DialogResource kResource{700, "shown", "", 9, 120, 60, 0, kControls, 1};
  std::thread opener_;
};

class WindowShown : public ::testing::Test {
 protected:
  void SetUp() override {
    PresentPattern(0);
    HideWindowCover();
  }
  void TearDown() override { HideWindowCover(); }
};

TEST_F(WindowShown, TheCoverKeepsItsColoursAndADialogOverItIsDrawnIn555) {
  std::vector<uint32_t> frame = Frame(1), shownFrame = frame;
  ShowWindowCover(&shownFrame);
  EXPECT_EQ(Shown(0, 0, kScreenWidth, kScreenHeight), frame) << "no dialog: the frame as it came";
  OpenDialog dialog;
  ASSERT_TRUE(DialogIsOpen());
  std::vector<uint32_t> shown = Shown(0, 0, kScreenWidth, kScreenHeight);
  size_t kept = 0, drawn = 0;
  for (size_t i = 0; i < kPixels; ++i) {
    if (shown[i] == frame[i]) {
      ++kept;
      continue;
    }
    ++drawn;
    uint32_t c = shown[i];
    ASSERT_EQ(c >> 24, 0xFFu);
    for (int shift : {0, 8, 16}) {
      uint32_t v = (c >> shift) & 0xFF;
      ASSERT_EQ(v & 7, v >> 5) << "a dialog's pixel is a 5-5-5 colour widened, at " << i;
    }
  }
  EXPECT_GT(drawn, 100u * 50u) << "the dialog shows over the frame";
  EXPECT_GT(kept, kPixels / 2);
}

TEST_F(WindowShown, ARectangleIsItsPartOfTheWholePicture) {
  struct Case {
    const char* name;
    bool cover, dialog;
    int x, y, w, h;
  };
  const Case cases[] = {
      {"backing, odd width at an odd place", false, false, 3, 5, 97, 31},
      {"backing under a dialog's edge", false, true, 250, 230, 301, 141},
      {"cover, the last column and row", true, false, 799, 599, 1, 1},
      {"cover under a dialog's edge", true, true, 251, 229, 299, 143},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint32_t> frame = Frame(2);
    if (c.cover) ShowWindowCover(&frame);
    std::unique_ptr<OpenDialog> dialog;
    if (c.dialog) dialog = std::make_unique<OpenDialog>();
    std::vector<uint32_t> whole = Shown(0, 0, kScreenWidth, kScreenHeight), part = Shown(c.x, c.y, c.w, c.h);
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x)
        ASSERT_EQ(part[static_cast<size_t>(y) * c.w + x], whole[static_cast<size_t>(c.y + y) * kScreenWidth + c.x + x])
            << x << "," << y;
    dialog.reset();
    HideWindowCover();
  }
}

TEST_F(WindowShown, AScreenshotIsThePictureOfTheMomentItWasAskedFor) {
  qvtest::TempDir dir;
  struct Case {
    const char* name;
    bool cover, dialog;
  };
  const Case cases[] = {
      {"the backing", false, false},
      {"the backing with a dialog", false, true},
      {"a movie's frame", true, false},
      {"a movie's frame with a dialog", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PresentPattern(3);
    std::vector<uint32_t> frame = Frame(3);
    if (c.cover) ShowWindowCover(&frame);
    std::unique_ptr<OpenDialog> dialog;
    if (c.dialog) dialog = std::make_unique<OpenDialog>();
    const std::vector<uint32_t> expected = Shown(0, 0, kScreenWidth, kScreenHeight);
    const std::string path = dir / (std::string(c.name) + ".png");
    ASSERT_TRUE(WriteBackingImagePng(path.c_str()));
    dialog.reset();  // everything changes before the writer is waited for
    PresentPattern(4);
    std::vector<uint32_t> next = Frame(4);
    ShowWindowCover(&next);
    FinishScreenshots();
    EXPECT_TRUE(ReadPngArgb(path) == expected);
    HideWindowCover();
  }
  EXPECT_FALSE(WriteBackingImagePng((dir / "no such folder/x.png").c_str())) << "a file that cannot be made is told at once";
}

TEST_F(WindowShown, TheCoverTakesAFrameOverAndGivesBackItsOldBuffer) {
  std::vector<uint32_t> first = Frame(5), second = Frame(6);
  const uint32_t* firstBuffer = first.data();
  ShowWindowCover(&first);
  EXPECT_TRUE(first.empty()) << "no cover was shown: nothing to give back";
  ShowWindowCover(&second);
  EXPECT_EQ(first.size(), 0u);
  EXPECT_EQ(second.data(), firstBuffer) << "the first frame's buffer comes back for the decoder to fill";
  EXPECT_EQ(Shown(0, 0, kScreenWidth, kScreenHeight), Frame(6));
  std::vector<uint32_t> wrongSize(10, 0xFFFFFFFFu);
  ShowWindowCover(&wrongSize);
  EXPECT_EQ(wrongSize.size(), 10u) << "a picture of another size is refused";
  EXPECT_EQ(Shown(0, 0, kScreenWidth, kScreenHeight), Frame(6));
}

}  // namespace
