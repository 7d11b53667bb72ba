// The player's screenshot key: what the window shows, as a PNG in the
// user's pictures folder under qv/.
#pragma once
#include <string>

namespace platform {

// $XDG_PICTURES_DIR, else `xdg-user-dir PICTURES` (when it names more than
// the home folder), else ~/Pictures; "" when there is no home either.
std::string PicturesFolder();
// A file name made of the game's title and the local time, safe in any folder:
// "TITLE 2001-04-01 10-00-00.png" (path separators and control characters
// become '_'; an empty title is "qv").
std::string ScreenshotFileName(const std::string& titleUtf8, int year, int month, int day, int hour,
                               int minute, int second);
// Writes the window's picture into PicturesFolder()/qv/ (made when missing),
// never over an earlier shot; returns the path written, "" on failure.
std::string SaveScreenshot(const std::string& titleUtf8);

}  // namespace platform
