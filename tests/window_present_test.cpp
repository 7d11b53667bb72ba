// Presenting into the window: the backend hears of every copy with the rows
// it changed, none when the picture was the same, so presenting it again and
// again costs one comparison and leaves the backend nothing to upload.
#include <gtest/gtest.h>

#include <vector>

#include "platform/backend.h"
#include "platform/window.h"

namespace {

using namespace platform;

struct Invalidated {
  int x, y, w, h;
};
std::vector<Invalidated> g_invalidated;
int g_unchanged = 0;

void Record(int x, int y, int w, int h) {
  if (h == 0)
    ++g_unchanged;
  else
    g_invalidated.push_back({x, y, w, h});
}

class Present : public ::testing::Test {
 protected:
  void SetUp() override {
    SetBackend(&backend_);
    std::vector<uint16_t> black(kScreenWidth * kScreenHeight, 0);
    PresentToWindow(black.data(), kScreenWidth, kScreenHeight, 0, 0, kScreenWidth, kScreenHeight, 0, 0);
    g_invalidated.clear();
    g_unchanged = 0;
    surface_.assign(kScreenWidth * kScreenHeight, 0);
  }
  void TearDown() override { SetBackend(nullptr); }

  // Sets a pixel of the surface in top-down coordinates.
  void Put(int x, int y, uint16_t v) { surface_[(kScreenHeight - 1 - y) * kScreenWidth + x] = v; }
  void PresentAll() { PresentToWindow(surface_.data(), kScreenWidth, kScreenHeight, 0, 0, 800, 600, 0, 0); }

  Backend backend_{"test", nullptr, nullptr, Record, nullptr, 1024, 768, 32};
  std::vector<uint16_t> surface_;
};

TEST_F(Present, OnlyChangedRowsAreReported) {
  PresentAll();
  EXPECT_TRUE(g_invalidated.empty()) << "the same picture again changes nothing";
  EXPECT_EQ(g_unchanged, 1) << "and says so";
  Put(10, 100, 0x1234);
  Put(700, 250, 0x4321);
  PresentAll();
  ASSERT_EQ(g_invalidated.size(), 1u);
  EXPECT_EQ(g_invalidated[0].x, 0);
  EXPECT_EQ(g_invalidated[0].y, 100) << "from the first changed row";
  EXPECT_EQ(g_invalidated[0].h, 151) << "to the last";
  EXPECT_EQ(g_invalidated[0].w, 800);
  PresentAll();
  EXPECT_EQ(g_invalidated.size(), 1u);
  EXPECT_EQ(g_unchanged, 2);

  uint16_t row[800];
  ReadBackingRect(0, 100, 800, 1, row);
  EXPECT_EQ(row[10], 0x1234);
  ReadBackingRect(700, 250, 1, 1, row);
  EXPECT_EQ(row[0], 0x4321);
}

TEST_F(Present, AShiftedPresentReportsWhereItLandedAndKeepsTheRest) {
  Put(5, 5, 0x7FFF);
  PresentAll();
  g_invalidated.clear();
  // the surface's rows 0-99 copied to rows 300-399 of the window
  PresentToWindow(surface_.data(), kScreenWidth, kScreenHeight, 0, 300, 800, 100, 0, 0);
  ASSERT_EQ(g_invalidated.size(), 1u);
  EXPECT_EQ(g_invalidated[0].y, 305);
  EXPECT_EQ(g_invalidated[0].h, 1);
  uint16_t pixel;
  ReadBackingRect(5, 5, 1, 1, &pixel);
  EXPECT_EQ(pixel, 0x7FFF) << "the old place keeps its pixel";
  ReadBackingRect(5, 305, 1, 1, &pixel);
  EXPECT_EQ(pixel, 0x7FFF);
}

// Presenting the last present's pixels again, unchanged, copies nothing and
// only tells the backend; once anything else was presented in between, or
// for other pixels or rectangles, it refuses and leaves the window alone.
TEST_F(Present, TheSamePresentAgainIsOnlyReportedUntilAnotherComesBetween) {
  Put(3, 3, 0x0042);
  PresentAll();
  g_invalidated.clear();
  g_unchanged = 0;
  Put(3, 3, 0x7FFF);  // a caller that breaks its word: the window keeps what it was shown
  EXPECT_TRUE(PresentUnchangedToWindow(surface_.data(), kScreenWidth, kScreenHeight, 0, 0, 800, 600, 0, 0));
  EXPECT_EQ(g_unchanged, 1);
  EXPECT_TRUE(g_invalidated.empty());
  uint16_t pixel;
  ReadBackingRect(3, 3, 1, 1, &pixel);
  EXPECT_EQ(pixel, 0x0042) << "nothing was copied";

  struct Case {
    const char* what;
    int x, y, w, h, sx, sy;
  };
  const Case others[] = {{"another place", 0, 10, 800, 590, 0, 0}, {"another size", 0, 0, 400, 600, 0, 0},
                         {"another source", 0, 0, 800, 600, 0, 1}};
  for (const Case& c : others) {
    EXPECT_FALSE(PresentUnchangedToWindow(surface_.data(), kScreenWidth, kScreenHeight, c.x, c.y, c.w, c.h, c.sx, c.sy))
        << c.what;
  }
  std::vector<uint16_t> other(kScreenWidth * kScreenHeight, 0x0001);
  EXPECT_FALSE(PresentUnchangedToWindow(other.data(), kScreenWidth, kScreenHeight, 0, 0, 800, 600, 0, 0))
      << "other pixels";
  EXPECT_EQ(g_unchanged, 1);

  // an eye frame presented between: the whole picture must be copied again
  PresentToWindow(other.data(), kScreenWidth, kScreenHeight, 10, 10, 20, 20, 0, 0);
  EXPECT_FALSE(PresentUnchangedToWindow(surface_.data(), kScreenWidth, kScreenHeight, 0, 0, 800, 600, 0, 0));
  PresentAll();
  EXPECT_TRUE(PresentUnchangedToWindow(surface_.data(), kScreenWidth, kScreenHeight, 0, 0, 800, 600, 0, 0));
  ReadBackingRect(3, 3, 1, 1, &pixel);
  EXPECT_EQ(pixel, 0x7FFF);
}

// With nobody to tell (the headless runner), the rows are copied without
// being compared first: the backing ends the same, clipped the same.
TEST_F(Present, WithoutABackendToTellThePictureLandsAllTheSame) {
  for (bool told : {true, false}) {
    SCOPED_TRACE(told ? "a backend" : "none");
    SetBackend(told ? &backend_ : nullptr);
    std::vector<uint16_t> black(kScreenWidth * kScreenHeight, 0);
    PresentToWindow(black.data(), kScreenWidth, kScreenHeight, 0, 0, kScreenWidth, kScreenHeight, 0, 0);
    std::vector<uint16_t> small(37 * 23);  // 37 wide, bottom-up rows, every pixel different
    for (size_t i = 0; i < small.size(); ++i) small[i] = static_cast<uint16_t>(i + 1);
    PresentToWindow(small.data(), 37, 23, 790, -5, 37, 23, 0, 0);  // over the right edge and the top
    PresentToWindow(small.data(), 37, 23, 100, 200, 30, 10, 7, 13);
    std::vector<uint16_t> got(10 * 18), at(30 * 10);
    ReadBackingRect(790, 0, 10, 18, got.data());
    for (int y = 0; y < 18; ++y)
      for (int x = 0; x < 10; ++x) ASSERT_EQ(got[y * 10 + x], small[(22 - (y + 5)) * 37 + x]) << x << "," << y;
    ReadBackingRect(100, 200, 30, 10, at.data());
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 30; ++x) ASSERT_EQ(at[y * 30 + x], small[(22 - (13 + y)) * 37 + 7 + x]) << x << "," << y;
  }
}

}  // namespace
