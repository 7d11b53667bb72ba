// Disc images for the tests of CD-ROM drives, made by xorriso from a folder.
#pragma once
#include <string>

namespace qvtest {

// An ISO 9660 image of folder with the volume label; names is "-J -R"
// (Joliet and Rock Ridge), "-J" or "" (plain ISO 9660 names only).
// Fails the calling test when xorriso does.
void MakeDiscImage(const std::string& folder, const std::string& image, const std::string& label,
                   const std::string& names = "-J -R");

}  // namespace qvtest
