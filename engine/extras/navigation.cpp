#include "engine/extras/navigation.h"

namespace qv {

int CgMenuMove(int s, NavKey key) {
  switch (key) {
    case kNavDown: {
      static constexpr int kDown[11] = {3, 4, 5, 7, 8, 9, 9, 10, 10, 10, 10};
      return s >= 0 && s <= 10 ? kDown[s] : s;
    }
    case kNavUp: {
      static constexpr int kUp[11] = {0, 1, 2, 0, 0, 1, 2, 4, 5, 6, 9};
      return s >= 0 && s <= 10 ? kUp[s] : s;
    }
    case kNavRight: return s < 10 ? s + 1 : s;
    case kNavLeft: return s > 0 ? s - 1 : s;
  }
  return s;
}

bool CgSlotExists(const CgPageShape& s, int slot) { return slot >= 0 && slot <= 8 && 9 * s.page + slot <= s.count - 1; }

int CgLastSlot(const CgPageShape& s) {
  int last = s.count - 1 - 9 * s.page;
  return last > 8 ? 8 : last;  // -1 on a page without pictures
}

namespace {

constexpr int kCgPrevious = 9, kCgNext = 10, kCgBack = 11;

bool FirstPage(const CgPageShape& s) { return s.page == 0; }
bool LastPage(const CgPageShape& s) { return s.page >= s.pages - 1; }

int CgDown(int sel, const CgPageShape& s) {
  if ((sel >= 0 && sel <= 5) || sel == 8) return sel + 3;
  if (sel == 6) return FirstPage(s) ? kCgNext : kCgPrevious;
  if (sel == 7) return LastPage(s) ? kCgPrevious : kCgNext;
  return sel;
}

int CgUp(int sel, const CgPageShape& s) {
  if (sel >= 3 && sel <= 8) return sel - 3;
  if (sel >= 9 && sel <= 11) return CgSlotExists(s, sel - 3) ? sel - 3 : CgLastSlot(s);
  return sel;
}

int CgRight(int sel, const CgPageShape& s) {
  if (FirstPage(s) && sel == 8) sel = kCgPrevious;
  if (LastPage(s) && sel == kCgPrevious) return kCgBack;
  return sel < kCgBack ? sel + 1 : sel;
}

int CgLeft(int sel, const CgPageShape& s) {
  if (FirstPage(s) && sel == kCgNext) sel = kCgPrevious;
  if (LastPage(s) && sel == kCgBack) sel = kCgPrevious;
  else if (sel > 0) sel -= 1;
  if (sel == 8 && !CgSlotExists(s, 8)) sel = CgLastSlot(s);
  return sel;
}

// A page button that this page does not have: only a category of one page
// can reach one (it is both first and last), and it goes on to back (or,
// moving left, to the last slot).
int CgSkipMissingButton(int sel, NavKey key, const CgPageShape& s) {
  bool missing = (sel == kCgPrevious && FirstPage(s)) || (sel == kCgNext && LastPage(s));
  if (!missing) return sel;
  return key == kNavLeft ? CgLastSlot(s) : kCgBack;
}

}  // namespace

int CgPageMove(int sel, NavKey key, const CgPageShape& s) {
  switch (key) {
    case kNavDown: sel = CgDown(sel, s); break;
    case kNavUp: sel = CgUp(sel, s); break;
    case kNavRight: sel = CgRight(sel, s); break;
    case kNavLeft: sel = CgLeft(sel, s); break;
  }
  if (key != kNavLeft && sel >= 0 && sel <= 8 && !CgSlotExists(s, sel)) sel = kCgBack;
  return CgSkipMissingButton(sel, key, s);
}

bool SceneSlotExists(int page, int slot) { return slot >= 0 && slot <= 5 && 6 * page + slot <= kScenes - 1; }
int SceneLastSlot(int page) {
  int last = kScenes - 1 - 6 * page;
  return last > 5 ? 5 : last;
}

namespace {

constexpr int kScenePrevious = 6, kSceneNext = 7, kSceneBack = 8;
constexpr int kSceneLastPage = kScenePages - 1;

int SceneDown(int sel, int page) {
  if (sel >= 0 && sel <= 3) return sel + 2;
  if (sel == 4) return page == 0 ? kSceneNext : kScenePrevious;
  if (sel == 5) return kSceneNext;
  return sel;
}

int SceneUp(int sel, int page) {
  if (sel >= 2 && sel <= 5) return sel - 2;
  if (sel >= 6 && sel <= 8) return SceneSlotExists(page, sel - 3) ? sel - 3 : SceneLastSlot(page);
  return sel;
}

int SceneRight(int sel, int page) {
  if (page == 0 && sel == 5) return kSceneNext;
  if (page == kSceneLastPage && sel == kScenePrevious) return kSceneBack;
  return sel < kSceneBack ? sel + 1 : sel;
}

int SceneLeft(int sel, int page) {
  if (page == 0 && sel == kSceneNext) return 5;
  if (page == kSceneLastPage && sel == kSceneBack) return kScenePrevious;
  if (sel > 0) sel -= 1;
  if (sel == 5 && !SceneSlotExists(page, 5)) sel = SceneLastSlot(page);
  return sel;
}

}  // namespace

int ScenePageMove(int sel, NavKey key, int page) {
  switch (key) {
    case kNavDown: sel = SceneDown(sel, page); break;
    case kNavUp: sel = SceneUp(sel, page); break;
    case kNavRight: sel = SceneRight(sel, page); break;
    case kNavLeft: return SceneLeft(sel, page);
  }
  if (sel >= 0 && sel <= 5 && !SceneSlotExists(page, sel)) sel = kSceneBack;
  return sel;
}

int MusicRoomMove(int sel, NavKey key) {
  switch (key) {
    case kNavDown: return sel + 3 > 6 ? 6 : sel + 3;
    case kNavUp: return sel - 3 < 0 ? 0 : sel - 3;
    case kNavRight: return sel < 7 ? sel + 1 : sel;
    case kNavLeft: return sel > 0 ? sel - 1 : sel;
  }
  return sel;
}

}  // namespace qv
