// What the gallery screens share: rectangles on the 800 x 600 screen, copies
// between the picture surfaces, the input tests, and one pass's ending.
#pragma once
#include <cstdint>

namespace qv {

struct ScreenRect {
  int x, y, w, h;
};

// Whole-screen and rectangle copies between picture surfaces dst and src.
void CopyScreen(int dst, int src);
void CopyScreenRect(int dst, int src, const ScreenRect& r);
// Copies src's rect (sx, sy, r.w, r.h) to r's place on dst.
void CopyScreenRectFrom(int dst, const ScreenRect& r, int src, int sx, int sy);
// The composition (surface 1) := the plain screen (surface 2) with r's
// highlighted look (from surface 3).
void HighlightItem(const ScreenRect& r);
// Loads the named picture into picture surface n (a missing one is reported
// by the loader and leaves the surface as it was).
void LoadScreenPicture(const char* name, int n);

// The pointer strictly inside r.
bool Hovered(uint32_t window, const ScreenRect& r);
// A pending left click inside r, or a press of Return (which also latches a
// click at the pointer); both are taken, so that one press, however long
// held, confirms only once and not the next screen's item too.
bool Confirmed(const ScreenRect& r);
// The arrow key pressed since the last look (taken), as a NavKey, or -1.
int TakeArrow();

// The previous-page, next-page and back buttons of the gallery's and the
// scene menu's pages, items first to first + 2. One pass: a hovered or
// selected button is highlighted and becomes the selection; a confirmed one
// is returned, the plain screen put back on surface 1. Previous does not
// exist on the first page, next on the last.
enum PageButton : int { kNoPageButton = -1, kPreviousPage = 0, kNextPage = 1, kBackButton = 2 };
int PageButtonPass(uint32_t window, int* selection, int first, bool firstPage, bool lastPage);

// A screen's loop: announces its wait to the runner, and presents surface 1
// when it differs from what the window shows.
struct ScreenLoop {
  int64_t detail;         // the wait's detail in the trace
  bool presented = false;  // the first pass always presents
  // The wake count and the runner's wait count as the pass began (-1: none yet).
  uint64_t seen = 0;
  int64_t waits = -1;
};
// Begins a new wait of kind "screen" (after the screen acted on input).
void AnnounceScreen(const ScreenLoop& loop);
// The end of a pass: WaitStep(1); 0 when it saw the stop request, else copy
// surface 1 to surface 0, present it and 1. The screens look at input only:
// once a pass found nothing new (no input since it began, no new wait
// announced), the passes after it are slept through until input or a stop
// request.
int EndScreenPass(ScreenLoop* loop);
void EndScreen();

// The waits' details: what the screen shows.
enum ScreenKind : int { kScreenCgMenu = 0, kScreenCgPage = 1, kScreenCgPicture = 2, kScreenScenes = 3,
                        kScreenMusicRoom = 4 };

}  // namespace qv
