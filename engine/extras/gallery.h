// The CG gallery: the menu of ten categories, and one category's pages of
// nine thumbnails with the full-screen view of its unlocked pictures.
// Unlocking is the story's: global register (first register) + i holds 1.
#pragma once
#include <cstdint>

namespace qv {

constexpr int kScreenStopped = 255;  // the stop request ended the screen
constexpr int kCgMenuBack = 10;

// 0-9 the chosen category, 10 back (the button or a right click), 255 stopped.
int RunCgCategoryMenu(uint32_t window);
// 0 when the player leaves (back or a right click on a page), 255 stopped;
// a category outside 0-9 returns 0 at once.
int RunCgGallery(uint32_t window, int category);
// Whether picture i of category g is unlocked.
bool CgUnlocked(int category, int picture);

}  // namespace qv
