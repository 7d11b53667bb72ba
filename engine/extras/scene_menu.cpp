#include "engine/extras/scene_menu.h"

#include <cstdio>

#include "engine/core/input.h"
#include "engine/extras/dissolve.h"
#include "engine/extras/gallery.h"
#include "engine/extras/navigation.h"
#include "engine/extras/screen.h"
#include "engine/graphics/surface.h"
#include "engine/save/persistent.h"
#include "engine/save/records.h"

namespace qv {

namespace {

constexpr int kNormal = 2, kHighlighted = 3, kThumbs = 4, kThumbsHighlighted = 5, kFirstSheet = 6, kSecondSheet = 7;
constexpr int kComposed = kSceneSurface;
constexpr int kPrevious = 6;  // then next 7, back 8
constexpr int kNoResult = -2, kNewPage = -3;
constexpr int kTextOriginX = 118, kTextOriginY = 440;
constexpr int kPreviewW = 360, kPreviewH = 270;
constexpr ScreenRect kPreviewArea = {20, 195, kPreviewW, kPreviewH};

constexpr ScreenRect SceneItem(int slot) { return {400 + 200 * (slot % 2), 20 + 155 * (slot / 2), 180, 135}; }

// The two preview sheets a page needs (sheet s holds scenes 4(s-1) to 4(s-1)+3).
constexpr int kPageSheets[kScenePages][2] = {{1, 2}, {2, 3}, {4, 5}, {5, 6}, {7, 8}, {8, 9}, {10, 11}};

struct Menu {
  uint32_t window;
  int page = 0;
  int selection = -1;
  ScreenLoop loop{kScreenScenes};
};

int ShowPage(Menu& m) {
  g_game.textX = kTextOriginX;
  g_game.textY = kTextOriginY;
  static const char kLooks[4] = {'A', 'B', 'C', 'D'};
  char name[32];
  for (int look = 0; look < 4; ++look) {
    std::snprintf(name, sizeof name, "Scn%d%c", m.page, kLooks[look]);
    LoadScreenPicture(name, kNormal + look);
  }
  for (int sheet = 0; sheet < 2; ++sheet) {
    std::snprintf(name, sizeof name, "pv%02d", kPageSheets[m.page][sheet]);
    LoadScreenPicture(name, kFirstSheet + sheet);
  }
  for (int k = 0; k < 6; ++k) {
    if (!SceneSlotExists(m.page, k) || !SceneUnlocked(6 * m.page + k)) continue;
    CopyScreenRect(kNormal, kThumbs, SceneItem(k));
    CopyScreenRect(kHighlighted, kThumbsHighlighted, SceneItem(k));
  }
  if (!GalleryDissolve(g_pictures[kNormal])) return 0;
  CopyScreen(kComposed, kNormal);
  m.loop.presented = true;
  AnnounceScreen(m.loop);
  return 1;
}

// Even pages take slots 0-3 from the first sheet, odd pages slots 0-1.
void DrawPreview(int page, int slot) {
  const int scene = 6 * page + slot;
  const int firstSheetSlots = page % 2 == 0 ? 4 : 2;
  const int sheet = slot < firstSheetSlots ? kFirstSheet : kSecondSheet;
  const int quadrant = scene % 4;
  CopyScreenRectFrom(kComposed, kPreviewArea, sheet, kPreviewW * (quadrant % 2), kPreviewH * (quadrant / 2));
}

int SlotPass(Menu& m) {
  for (int k = 0; k < 6; ++k) {
    if (!SceneSlotExists(m.page, k)) continue;
    const ScreenRect r = SceneItem(k);
    if (!Hovered(m.window, r) && k != m.selection) continue;
    HighlightItem(r);
    m.selection = k;
    const bool unlocked = SceneUnlocked(6 * m.page + k);
    if (unlocked) DrawPreview(m.page, k);
    if (!Confirmed(r)) continue;
    if (unlocked) return 6 * m.page + k;
    AnnounceScreen(m.loop);
    return kNoResult;
  }
  return kNoResult;
}

int ButtonPass(Menu& m) {
  switch (PageButtonPass(m.window, &m.selection, kPrevious, m.page == 0, m.page == kScenePages - 1)) {
    case kPreviousPage: m.page -= 1; return kNewPage;
    case kNextPage: m.page += 1; return kNewPage;
    case kBackButton: return kScreenStopped;
    default: return kNoResult;
  }
}

int MenuPass(Menu& m) {
  const int arrow = TakeArrow();
  if (arrow >= 0) {
    m.selection = ScenePageMove(m.selection, static_cast<NavKey>(arrow), m.page);
    AnnounceScreen(m.loop);
  }
  if (TakeRightClick()) return kScreenStopped;
  int result = SlotPass(m);
  if (result == kNoResult) result = ButtonPass(m);
  if (result != kNoResult) return result;
  return EndScreenPass(&m.loop) ? kNoResult : kScreenStopped;
}

}  // namespace

int SceneUnlockRegister(int scene) { return 101 + 10 * (scene / 6) + scene % 6; }

bool SceneUnlocked(int scene) {
  return scene >= 0 && scene < kScenes && g_persist.G[SceneUnlockRegister(scene)] == 1;
}

int RunSceneMenu(uint32_t window) {
  Menu m;
  m.window = window;
  int result = kNewPage;
  while (result == kNoResult || result == kNewPage) {
    if (result == kNewPage && !ShowPage(m)) {
      result = kScreenStopped;
      break;
    }
    result = MenuPass(m);
  }
  EndScreen();
  return result;
}

}  // namespace qv
