// Loading and writing "QVSave.dat". A write goes to a temporary file beside
// it, is flushed to the disk and then renamed over the save file, so a crash,
// a kill or a full disk during the write never costs the saves already kept.
// A file that cannot be loaded is renamed aside, never overwritten.
#include "engine/save/persistent.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "engine/core/errorbox.h"
#include "engine/core/process.h"
#include "engine/core/product.h"
#include "engine/save/save_codec.h"
#include "engine/save/settings.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/fs.h"

namespace qv {

namespace {

constexpr char kSaveFileName[] = "QVSave.dat";
constexpr char kTempFileName[] = "QVSave.dat.tmp";
constexpr int kMaxKeptAside = 999;
constexpr int kCheckedGlobals = 800;  // the check value covers G0..G799 only

enum WriteResult { kWritten, kNoScratch, kWriteFailed };

// Set when a save file exists that could neither be loaded nor kept aside:
// writing over it would destroy it, so writes are refused for this run.
int s_existingFileProtected = 0;

uint8_t* TakeScratch() { return new (std::nothrow) uint8_t[kSaveFileSize]; }

int WriteImageSafely(const uint8_t* image) {
  platform::FileHandle h = platform::FileOpen(kTempFileName, platform::kWrite, platform::kCreateAlways);
  if (h == platform::kInvalidFile) return 0;
  uint32_t written = 0;
  int ok = platform::FileWrite(h, image, kSaveFileSize, &written) && written == kSaveFileSize &&
           platform::FileFlush(h);
  ok = platform::FileClose(h) && ok;
  if (ok) ok = platform::FileRename(kTempFileName, kSaveFileName);
  if (!ok) platform::FileDelete(kTempFileName);
  return ok;
}

WriteResult WriteBlock() {
  if (s_existingFileProtected) return kWriteFailed;
  uint8_t* image = TakeScratch();
  if (!image) return kNoScratch;
  uint8_t seed = static_cast<uint8_t>(platform::Now() % kSaveSeedCount);
  EncodeSaveImage(g_persist, seed, g_profile.scrambleKey, image);
  int ok = WriteImageSafely(image);
  delete[] image;
  return ok ? kWritten : kWriteFailed;
}

void ShowNoScratch() { ErrorBox(J("セーブ用メモリが作成できませんでした")); }

int CreateSaveFile() {
  SetPersistentDefaults();
  RecomputeCheckValue();
  WriteResult result = WriteBlock();
  if (result == kNoScratch) ShowNoScratch();
  if (result == kWriteFailed) {
    platform::MessageBox(J("セーブファイルが作成できませんでした\nＨＤの空き容量が足りないか、又はＨＤのエラーです"),
                         J("セーブファイル作成エラー"), platform::kMbOk, platform::BoxKind::kMessage);
  }
  return result == kWritten;
}

// Renames the save file to the first free "QVSave.dat.damaged-N"; 1 on success.
int KeepSaveFileAside(char* keptName, size_t size) {
  for (int n = 1; n <= kMaxKeptAside; ++n) {
    std::snprintf(keptName, size, "%s.damaged-%d", kSaveFileName, n);
    if (platform::FileExists(keptName)) continue;
    return platform::FileRename(kSaveFileName, keptName);
  }
  return 0;
}

int ReplaceUnloadableFile() {
  char keptName[64];
  if (!KeepSaveFileAside(keptName, sizeof keptName)) {
    s_existingFileProtected = 1;
    SetPersistentDefaults();
    RecomputeCheckValue();
    ErrorBox(J("セーブファイルが読み込めません\nファイルを守るため、今回はセーブファイルに書き込みません"));
    return 0;
  }
  ErrorBoxF(J("セーブファイルが壊れています\n元のファイルを %s として残し、新しいセーブファイルを作成します"), keptName);
  return CreateSaveFile();
}

// The whole file into image; 0 when its size is not that of a save file or reading fails.
int ReadImage(platform::FileHandle h, uint8_t* image) {
  if (platform::FileSize(h) != kSaveFileSize) return 0;
  uint32_t read = 0;
  return platform::FileRead(h, image, kSaveFileSize, &read) && read == kSaveFileSize;
}

}  // namespace

void SetPersistentDefaults() {
  std::memset(&g_persist, 0, sizeof g_persist);
  g_persist.messageSpeed = 50;
  g_persist.skipUnread = 0;
  g_persist.effectQuality = 0;
  g_persist.musicOn = 1;
  for (int32_t& v : g_persist.reserved4024) v = 1;
  g_persist.displayMode = 1;
  g_persist.voiceOn = 1;
  g_persist.reserved4076 = 50;
  g_persist.reserved4080 = 50;
  g_persist.skipPastChoices = 0;
  g_game.bgmWaveState = 9;
  g_game.cdState = 3;
  g_game.midiState = 6;
}

int32_t CheckValueOf(const PersistentState& state) {
  uint32_t sum = 0;
  for (int i = 0; i < kCheckedGlobals; ++i) sum += static_cast<uint32_t>(state.G[i]);
  return static_cast<int32_t>(sum * 3u);
}

void RecomputeCheckValue() { g_persist.checkValue = CheckValueOf(g_persist); }

int LoadPersistentState(uint32_t /*window: the platform's boxes always sit over the game window*/) {
  s_existingFileProtected = 0;
  platform::FileHandle h = platform::FileOpen(kSaveFileName, platform::kRead, platform::kOpenExisting);
  if (h == platform::kInvalidFile) {
    return platform::FileExists(kSaveFileName) ? ReplaceUnloadableFile() : CreateSaveFile();
  }
  uint8_t* image = TakeScratch();
  if (!image) {
    platform::FileClose(h);
    s_existingFileProtected = 1;  // the file was not read: never write over it
    SetPersistentDefaults();
    RecomputeCheckValue();
    ShowNoScratch();
    return 0;
  }
  int read = ReadImage(h, image);
  platform::FileClose(h);
  if (read) {
    UnscrambleSaveImage(image, kSaveFileSize, g_profile.scrambleKey);
    std::memcpy(&g_persist, image + kSaveBlockOffset, sizeof g_persist);
    BringSettingsIntoRange(&g_persist);  // a damaged file must not make the game unplayable
  }
  delete[] image;
  return read ? 1 : ReplaceUnloadableFile();
}

int WritePersistentState() {
  WriteResult result = WriteBlock();
  if (result == kNoScratch) ShowNoScratch();
  if (result == kWriteFailed) ErrorBox(J("セーブファイルが開けません"));
  return result == kWritten;
}

}  // namespace qv
