// Copying the game's files with the install's two progress bars and its
// changing pictures (commands 90 and 94).
#pragma once
#include <cstdint>

namespace qv {

constexpr uint32_t kCopyChunkBytes = 10000;
constexpr int32_t kProgressFull = 10000;  // hundredths of a percent

// Held between the commands of one interpreter thread; command 94 resets it.
struct InstallProgress {
  int32_t pictures = 1;
  int32_t bytesPerPicture = 0;
  int64_t bytesIntoPicture = 0;  // with one picture it only grows: past 2 GB of copies too
  int32_t currentPicture = 1;
  double overall = 0.0;
  double overallStep = 0.0;
};
extern InstallProgress g_installProgress;

// The filled height of a bar at progress v (0 to 10,000): 0 to 400 pixels.
int BarHeight(double v);

// 1, or 0 when refused (a picture count below 1: the state stays as it was).
int InitInstallProgress(int32_t pictures, int32_t totalBytes);
// Copies source to destination (Windows paths) in 10,000-byte chunks with the
// bars; 1, or 0 when the interpreter thread must end (after its error box,
// or a stop request during a picture change).
int CopyWithProgress(const char* destination, const char* source);

}  // namespace qv
