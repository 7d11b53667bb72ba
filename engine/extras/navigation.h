// The keyboard selection of the gallery screens: where an arrow key moves
// the selected item, as fixed tables of rules per screen. -1 is no selection.
#pragma once

namespace qv {

enum NavKey : int { kNavDown = 0, kNavUp, kNavRight, kNavLeft };

// The category menu: items 0-9 the categories, 10 back.
int CgMenuMove(int selection, NavKey key);

// A gallery page p of pages pages holding pictures 9p.. of count: slots 0-8,
// 9 previous page, 10 next page, 11 back.
struct CgPageShape {
  int page, pages, count;
};
bool CgSlotExists(const CgPageShape& s, int slot);
int CgLastSlot(const CgPageShape& s);
int CgPageMove(int selection, NavKey key, const CgPageShape& s);

// The scene menu's page p (0-6): slots 0-5, 6 previous, 7 next, 8 back.
constexpr int kScenes = 41;
constexpr int kScenePages = 7;
bool SceneSlotExists(int page, int slot);
int SceneLastSlot(int page);
int ScenePageMove(int selection, NavKey key, int page);

// The music room: items 0-5 the tracks, 6 stop, 7 back.
int MusicRoomMove(int selection, NavKey key);

}  // namespace qv
