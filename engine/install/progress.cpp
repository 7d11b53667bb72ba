#include "engine/install/progress.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <new>

#include "engine/core/errorbox.h"
#include "engine/extras/dissolve.h"
#include "engine/graphics/gdi.h"
#include "engine/graphics/picture.h"
#include "engine/graphics/surface.h"
#include "engine/install/manifest.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/shell_folders.h"
#include "platform/trace.h"
#include "platform/window.h"

namespace qv {

InstallProgress g_installProgress;

namespace {

constexpr int kBarSurface = 10;  // three 24 x 400 strips: overall, file, empty
constexpr int kBarWidth = 24, kBarHeight = 400, kBarBottom = 430, kBarTop = kBarBottom - kBarHeight;
constexpr int kFileBarX = 82, kOverallBarX = 30;
constexpr int kFileStripX = 24, kOverallStripX = 0, kEmptyStripX = 48;

void DrawBar(const Surface& target, int x, int stripX, double v) {
  const int h = BarHeight(v);
  if (h > 0) BitBlt(target.dc, x, kBarBottom - h, kBarWidth, h, g_pictures[kBarSurface].dc, stripX, kBarHeight - h);
}

void PresentBar(int x) { Present(x, kBarTop, kBarWidth, kBarHeight, g_pictures[kDisplaySurface], x, kBarTop); }

void DrawBothBars(const Surface& target, double fileProgress) {
  DrawBar(target, kFileBarX, kFileStripX, fileProgress);
  DrawBar(target, kOverallBarX, kOverallStripX, g_installProgress.overall);
}

// The next progress picture, with the bars on it, dissolved in; 0 when a stop
// request ended the dissolve.
int ChangePicture(double fileProgress) {
  InstallProgress& p = g_installProgress;
  p.bytesIntoPicture = 0;
  ++p.currentPicture;
  char name[32];
  std::snprintf(name, sizeof name, "inst0%d", p.currentPicture);
  const Surface& scene = g_pictures[kSceneSurface];
  LoadPicture(name, scene);
  DrawBothBars(scene, fileProgress);
  platform::TraceEvent("install").Utf8("step", "picture").Int("picture", p.currentPicture);
  if (!GalleryDissolve(scene)) return 0;
  BitBlt(g_pictures[kDisplaySurface].dc, 0, 0, platform::kScreenWidth, platform::kScreenHeight, scene.dc, 0, 0);
  Present(0, 0, platform::kScreenWidth, platform::kScreenHeight, g_pictures[kDisplaySurface], 0, 0);
  return 1;
}

struct OpenFiles {
  platform::FileHandle source = platform::kInvalidFile, destination = platform::kInvalidFile;
  ~OpenFiles() {
    if (destination != platform::kInvalidFile) {
      platform::FileFlush(destination);
      platform::FileClose(destination);
    }
    if (source != platform::kInvalidFile) platform::FileClose(source);
  }
};

}  // namespace

int BarHeight(double v) {
  const int h = static_cast<int>(std::trunc(v * 4 * 0.01));
  return h < 0 ? 0 : h > kBarHeight ? kBarHeight : h;
}

int InitInstallProgress(int32_t pictures, int32_t totalBytes) {
  if (pictures < 1) {
    ErrorBox(J("InstProgressInit命令の第１引数が不正です"));
    return 0;
  }
  const int32_t chunks = totalBytes / static_cast<int32_t>(kCopyChunkBytes) + 1;
  if (chunks < 1) {
    ErrorBox(J("InstProgressInit命令の第２引数が不正です"));
    return 0;
  }
  InstallProgress& p = g_installProgress;
  p.pictures = pictures;
  p.bytesPerPicture = totalBytes / pictures;
  p.bytesIntoPicture = 0;
  p.currentPicture = 1;
  p.overall = 0.0;
  p.overallStep = static_cast<double>(kProgressFull) / chunks;
  return 1;
}

int CopyWithProgress(const char* destination, const char* source) {
  std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[kCopyChunkBytes]());
  if (!buffer) {
    ErrorBox(J("コピー用メモリが作成できませんでした"));
    return 0;
  }
  OpenFiles files;
  files.source = platform::FileOpen(source, platform::kRead, platform::kOpenExisting);
  if (files.source == platform::kInvalidFile) {
    ErrorBoxF(J("インストール用Srcのファイルが開けません %s"), source);
    return 0;
  }
  // the source is open without sharing, so a copy onto itself is refused
  // before the destination's truncation could empty the source
  if (platform::SameHostFile(platform::HostPath(source), platform::HostPath(destination))) {
    ErrorBoxF(J("インストール用Dstのファイルが開けません %s"), destination);
    return 0;
  }
  const bool existed = platform::FileExists(destination);
  // the destination ends up exactly as long as the source, whatever it held before
  files.destination = platform::FileOpen(destination, platform::kWrite, platform::kCreateAlways);
  if (files.destination == platform::kInvalidFile) {
    ErrorBoxF(J("インストール用Dstのファイルが開けません %s"), destination);
    return 0;
  }
  if (!existed) RecordInstalledPath(Installed::kFile, destination);

  const int64_t size = platform::FileSize(files.source);
  const int64_t chunks = (size < 0 ? 0 : size) / kCopyChunkBytes + 1;
  const double fileStep = static_cast<double>(kProgressFull) / static_cast<double>(chunks);
  double fileProgress = 0.0;
  const Surface& display = g_pictures[kDisplaySurface];
  BitBlt(display.dc, kFileBarX, kBarTop, kBarWidth, kBarHeight, g_pictures[kBarSurface].dc, kEmptyStripX, 0);
  PresentBar(kFileBarX);

  InstallProgress& p = g_installProgress;
  int64_t copied = 0;
  for (int64_t chunk = 0; chunk < chunks; ++chunk) {
    // a disc that cannot be read or a disk that is full ends the install
    // rather than leaving a short copy that looks whole
    uint32_t read = 0, written = 0;
    if (!platform::FileRead(files.source, buffer.get(), kCopyChunkBytes, &read)) {
      ErrorBoxF(J("インストール用Srcのファイルが読めません %s"), source);
      return 0;
    }
    if (read > 0 && (!platform::FileWrite(files.destination, buffer.get(), read, &written) || written != read)) {
      ErrorBoxF(J("インストール用Dstのファイルに書き込めません %s"), destination);
      return 0;
    }
    copied += written;
    fileProgress += fileStep;
    p.overall += p.overallStep;
    p.bytesIntoPicture += kCopyChunkBytes;
    if (p.bytesIntoPicture <= p.bytesPerPicture || p.currentPicture == p.pictures) {
      DrawBothBars(display, fileProgress);
      PresentBar(kFileBarX);
      PresentBar(kOverallBarX);
    } else if (!ChangePicture(fileProgress)) {
      return 0;
    }
    platform::Sleep(1);
  }
  DrawBar(display, kFileBarX, kFileStripX, kProgressFull);
  PresentBar(kFileBarX);
  platform::TraceEvent("install")
      .Utf8("step", "copy")
      .Sjis("from", source)
      .Sjis("to", destination)
      .Int("bytes", copied)
      .Int("chunks", chunks);
  return 1;
}

}  // namespace qv
