#include "engine/extras/gallery.h"

#include <cstdio>

#include "engine/core/input.h"
#include "engine/core/product.h"
#include "engine/extras/dissolve.h"
#include "engine/extras/navigation.h"
#include "engine/extras/screen.h"
#include "engine/graphics/surface.h"
#include "engine/save/persistent.h"
#include "engine/script/command.h"
#include "engine/save/records.h"
#include "platform/window.h"

namespace qv {

namespace {

constexpr int kNormal = 2, kHighlighted = 3, kThumbs = 4, kThumbsHighlighted = 5;
constexpr int kComposed = kSceneSurface;
constexpr int kNoResult = -2;

constexpr ScreenRect kMenuItems[11] = {
    {114, 148, 160, 120}, {319, 148, 160, 120}, {523, 148, 160, 120}, {23, 285, 160, 120},
    {220, 285, 160, 120}, {418, 285, 160, 120}, {615, 285, 160, 120}, {114, 421, 160, 120},
    {319, 421, 160, 120}, {523, 421, 160, 120}, {680, 545, 100, 35},
};

constexpr int kPrevious = 9;  // then next 10, back 11
constexpr ScreenRect PageItem(int slot) { return {200 + 200 * (slot % 3), 20 + 155 * (slot / 3), 180, 135}; }

int MenuPass(uint32_t window, int* selection, ScreenLoop* loop) {
  const int arrow = TakeArrow();
  if (arrow >= 0) *selection = CgMenuMove(*selection, static_cast<NavKey>(arrow));
  if (TakeRightClick()) return kCgMenuBack;
  for (int item = 0; item <= kCgMenuBack; ++item) {
    const ScreenRect& r = kMenuItems[item];
    if (!Hovered(window, r) && item != *selection) continue;
    HighlightItem(r);
    *selection = item;
    if (Confirmed(r)) {
      if (item == kCgMenuBack) CopyScreen(kComposed, kNormal);
      return item;
    }
  }
  if (arrow >= 0) AnnounceScreen(*loop);
  return EndScreenPass(loop) ? kNoResult : kScreenStopped;
}

struct Gallery {
  uint32_t window;
  int category;
  int page = 0;
  int selection = -1;
  ScreenLoop loop{kScreenCgPage};
};

CgPageShape Shape(const Gallery& g) { return {g.page, CgPages(g.category), g_cgCatalogue[g.category].pictures}; }
int PictureCount(const Gallery& g) { return g_cgCatalogue[g.category].pictures; }

// Loads page p's four pictures, opens the unlocked slots and dissolves it in.
int ShowPage(Gallery& g) {
  static const char kLooks[4] = {'A', 'B', 'C', 'D'};
  char name[64];
  for (int look = 0; look < 4; ++look) {
    std::snprintf(name, sizeof name, "View%d-%d%c", g.category, g.page, kLooks[look]);
    LoadScreenPicture(name, kNormal + look);
  }
  const CgPageShape shape = Shape(g);
  for (int k = 0; k < 9; ++k) {
    if (!CgSlotExists(shape, k) || !CgUnlocked(g.category, 9 * g.page + k)) continue;
    CopyScreenRect(kNormal, kThumbs, PageItem(k));
    CopyScreenRect(kHighlighted, kThumbsHighlighted, PageItem(k));
  }
  if (!GalleryDissolve(g_pictures[kNormal])) return 0;
  CopyScreen(kComposed, kNormal);
  g.loop.presented = true;
  AnnounceScreen(g.loop);
  return 1;
}

// The next (step +1) or previous (-1) unlocked picture after i, or -1.
int NextUnlocked(const Gallery& g, int i, int step) {
  for (int j = i + step; j >= 0 && j < PictureCount(g); j += step)
    if (CgUnlocked(g.category, j)) return j;
  return -1;
}

int ShowPicture(const Gallery& g, int i) {
  LoadScreenPicture(g_cgCatalogue[g.category].names[i], kComposed);
  return GalleryDissolve(g_pictures[kComposed]);
}

// The full-screen view, paging through the unlocked pictures; leaves with
// the page and selection of the picture last shown. 0 when stopped.
int ViewPictures(Gallery& g, int i) {
  ScreenLoop view{kScreenCgPicture};
  if (!ShowPicture(g, i)) return 0;
  AnnounceScreen(view);
  for (;;) {
    int step = 0;
    if (TakeKey(platform::kVkRight) || TakeLeftClick()) step = 1;
    else if (TakeKey(platform::kVkLeft)) step = -1;
    if (step != 0) {
      int j = NextUnlocked(g, i, step);
      if (j >= 0) {
        i = j;
        if (!ShowPicture(g, i)) return 0;
      }
      AnnounceScreen(view);
    }
    if (TakeKey(platform::kVkBack) || TakeRightClick()) break;
    if (!WaitStep(1)) return 0;
  }
  g.page = i / 9;
  g.selection = i % 9;
  return 1;
}

enum PageOutcome { kStay, kNewPage, kLeave, kStopped };

// The slots: a confirmed unlocked one opens the view; a locked one ends the look at slots.
PageOutcome SlotPass(Gallery& g) {
  const CgPageShape shape = Shape(g);
  for (int k = 0; k < 9; ++k) {
    if (!CgSlotExists(shape, k)) continue;
    const ScreenRect r = PageItem(k);
    if (!Hovered(g.window, r) && k != g.selection) continue;
    HighlightItem(r);
    g.selection = k;
    if (!Confirmed(r)) continue;
    if (!CgUnlocked(g.category, 9 * g.page + k)) {
      AnnounceScreen(g.loop);
      return kStay;
    }
    return ViewPictures(g, 9 * g.page + k) ? kNewPage : kStopped;
  }
  return kStay;
}

PageOutcome ButtonPass(Gallery& g) {
  const CgPageShape s = Shape(g);
  switch (PageButtonPass(g.window, &g.selection, kPrevious, s.page == 0, s.page >= s.pages - 1)) {
    case kPreviousPage: g.page -= 1; return kNewPage;
    case kNextPage: g.page += 1; return kNewPage;
    case kBackButton: return kLeave;
    default: return kStay;
  }
}

PageOutcome PagePass(Gallery& g) {
  const int arrow = TakeArrow();
  if (arrow >= 0) {
    g.selection = CgPageMove(g.selection, static_cast<NavKey>(arrow), Shape(g));
    AnnounceScreen(g.loop);
  }
  if (TakeRightClick()) return kLeave;
  PageOutcome o = SlotPass(g);
  if (o == kStay) o = ButtonPass(g);
  if (o != kStay) return o;
  return EndScreenPass(&g.loop) ? kStay : kStopped;
}

}  // namespace

bool CgUnlocked(int category, int picture) {
  if (category < 0 || category >= kCgCategories || picture < 0 || picture >= g_cgCatalogue[category].pictures)
    return false;
  const int reg = g_cgCatalogue[category].firstRegister + picture;
  return reg >= 0 && reg < kGlobalRegisters && g_persist.G[reg] == 1;
}

int RunCgCategoryMenu(uint32_t window) {
  LoadScreenPicture("CgModeA", kNormal);
  LoadScreenPicture("CgModeB", kHighlighted);
  CopyScreen(kComposed, kNormal);
  int selection = -1;
  ScreenLoop loop{kScreenCgMenu};
  AnnounceScreen(loop);
  int result = kNoResult;
  while (result == kNoResult) result = MenuPass(window, &selection, &loop);
  EndScreen();
  return result;
}

int RunCgGallery(uint32_t window, int category) {
  if (category < 0 || category >= kCgCategories) return 0;
  Gallery g;
  g.window = window;
  g.category = category;
  PageOutcome o = kNewPage;
  while (o != kLeave && o != kStopped) {
    if (o == kNewPage && !ShowPage(g)) {
      o = kStopped;
      break;
    }
    o = PagePass(g);
  }
  EndScreen();
  return o == kStopped ? kScreenStopped : 0;
}

}  // namespace qv
