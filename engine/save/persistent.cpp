// Loading and writing "QVSave.dat". A write goes to a temporary file beside
// it, is flushed to the disk and then renamed over the save file, so a crash,
// a kill or a full disk during the write never costs the saves already kept.
// A file that cannot be loaded is renamed aside, never overwritten.
#include "engine/save/persistent.h"

#include <cstdio>
#include <cstring>
#include <atomic>
#include <new>
#include <thread>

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
  return WriteFileSafely(SaveFilePath(kSaveFileName).c_str(), SaveFilePath(kTempFileName).c_str(), image, kSaveFileSize);
}

// Progress written during play. The block as it was last written tells
// whether anything changed since; a write under way on the writer thread is
// finished before any other write begins, so an older block never lands last.
struct ProgressState {
  PersistentState* written = nullptr;  // null until the first write (or without memory for it)
  uint32_t lastWrite = 0;              // Now() of the last write
  uint32_t nextLook = 0;
  std::thread writer;
  std::atomic<int> writerFailed{0};
  ~ProgressState() {  // a write under way at the process's end still completes
    if (writer.joinable()) writer.join();
  }
};
ProgressState s_progress;
constexpr uint32_t kUnchangedLookMs = 1000;  // how often an unchanged block is compared again

void FinishProgressWrite() {
  if (s_progress.writer.joinable()) s_progress.writer.join();
}

void RememberWritten(const PersistentState& block, uint32_t now) {
  if (!s_progress.written) s_progress.written = new (std::nothrow) PersistentState;
  if (s_progress.written) std::memcpy(s_progress.written, &block, sizeof block);
  s_progress.lastWrite = now;
  s_progress.nextLook = now;
}

uint8_t SeedAt(uint32_t now) { return static_cast<uint8_t>(now % kSaveSeedCount); }

int EncodeAndWrite(const PersistentState& block, uint8_t seed, uint8_t* image) {
  EncodeSaveImage(block, seed, g_profile.scrambleKey, image);
  return WriteImageSafely(image);
}

WriteResult WriteBlock() {
  FinishProgressWrite();
  if (s_existingFileProtected) return kWriteFailed;
  uint8_t* image = TakeScratch();
  if (!image) return kNoScratch;
  uint32_t now = platform::Now();
  int ok = EncodeAndWrite(g_persist, SeedAt(now), image);
  delete[] image;
  if (ok) RememberWritten(g_persist, now);
  return ok ? kWritten : kWriteFailed;
}

bool ProgressDue(uint32_t now) {
  if (s_existingFileProtected || !s_progress.written) return false;
  if (now - s_progress.lastWrite < kProgressWriteIntervalMs) return false;
  if (static_cast<int32_t>(now - s_progress.nextLook) < 0) return false;
  s_progress.nextLook = now + kUnchangedLookMs;
  return s_progress.writerFailed.load() || std::memcmp(s_progress.written, &g_persist, sizeof g_persist) != 0;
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
    std::snprintf(keptName, size, "%s.damaged-%d", SaveFilePath(kSaveFileName).c_str(), n);
    if (platform::FileExists(keptName)) continue;
    return platform::FileRename(SaveFilePath(kSaveFileName).c_str(), keptName);
  }
  return 0;
}

int ReplaceUnloadableFile() {
  char keptName[400];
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
  const std::string path = SaveFilePath(kSaveFileName);
  platform::FileHandle h = platform::FileOpen(path.c_str(), platform::kRead, platform::kOpenExisting);
  if (h == platform::kInvalidFile) {
    return platform::FileExists(path.c_str()) ? ReplaceUnloadableFile() : CreateSaveFile();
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
    RememberWritten(g_persist, platform::Now());  // what the file holds
    BringSettingsIntoRange(&g_persist);  // a damaged file must not make the game unplayable
  }
  delete[] image;
  return read ? 1 : ReplaceUnloadableFile();
}

void WaitForProgressWrite() { FinishProgressWrite(); }

std::string SaveFilePath(const char* name) { return std::string(g_paths.saveFolder) + name; }

int WriteFileSafely(const char* name, const char* tempName, const uint8_t* data, uint32_t size) {
  platform::FileHandle h = platform::FileOpen(tempName, platform::kWrite, platform::kCreateAlways);
  if (h == platform::kInvalidFile) return 0;
  uint32_t written = 0;
  int ok = platform::FileWrite(h, data, size, &written) && written == size && platform::FileFlush(h);
  ok = platform::FileClose(h) && ok;
  if (ok) ok = platform::FileRename(tempName, name);
  if (!ok) platform::FileDelete(tempName);
  return ok;
}

uint32_t MsUntilProgressLook() {
  if (s_existingFileProtected || !s_progress.written) return 0xFFFFFFFF;
  const uint32_t untilInterval = platform::MsUntil(s_progress.lastWrite + kProgressWriteIntervalMs);
  const uint32_t untilLook = platform::MsUntil(s_progress.nextLook);
  return untilInterval > untilLook ? untilInterval : untilLook;
}

void WriteProgressIfDue() {
  uint32_t now = platform::Now();
  if (!ProgressDue(now)) return;
  FinishProgressWrite();
  PersistentState* snapshot = new (std::nothrow) PersistentState;
  uint8_t* image = TakeScratch();
  if (!snapshot || !image) {
    delete snapshot;
    delete[] image;
    return;
  }
  std::memcpy(snapshot, &g_persist, sizeof g_persist);
  RememberWritten(*snapshot, now);
  s_progress.writerFailed.store(0);
  uint8_t seed = SeedAt(now);
  // a failure is tried again a minute later; the exit write reports its own
  s_progress.writer = std::thread([snapshot, image, seed] {
    platform::RunOnAnyCpu();
    if (!EncodeAndWrite(*snapshot, seed, image)) s_progress.writerFailed.store(1);
    delete snapshot;
    delete[] image;
  });
}

int WritePersistentState() {
  WriteResult result = WriteBlock();
  if (result == kNoScratch) ShowNoScratch();
  if (result == kWriteFailed) ErrorBox(J("セーブファイルが開けません"));
  return result == kWritten;
}

}  // namespace qv
