#include "engine/archive/pack.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "engine/archive/name_match.h"
#include "engine/archive/scramble.h"
#include "engine/core/errorbox.h"
#include "engine/core/process.h"
#include "engine/core/product.h"

namespace qv {

namespace {

uint32_t ReadLe32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

void WriteLe32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

// Reads the scrambled table and its seed; 0 when the file ends before them.
int ReadIndexFile(platform::FileHandle file, uint8_t* table, uint32_t* seed) {
  uint32_t got = 0;
  if (!platform::FileRead(file, table, kPackIndexBytes, &got) || got != kPackIndexBytes) return 0;
  uint8_t seedBytes[4];
  if (!platform::FileRead(file, seedBytes, 4, &got) || got != 4) return 0;
  *seed = ReadLe32(seedBytes);
  return 1;
}

// Entries are stored as 20 name bytes and two little-endian words.
void DecodeEntries(const uint8_t* table, PackEntry* index) {
  for (int i = 0; i < kPackEntries; ++i) {
    const uint8_t* raw = table + i * 28;
    std::memcpy(index[i].name, raw, 20);
    index[i].offset = ReadLe32(raw + 20);
    index[i].size = ReadLe32(raw + 24);
  }
}

// A member whose name begins with an earlier member's lookup name is fine; one
// whose own name is a prefix of an earlier name could never be found.
bool IsReachable(const PackMember* members, int i) {
  for (int j = 0; j < i; ++j) {
    if (NameBeginsWith(members[j].name, 20, members[i].name)) return false;
  }
  return true;
}

bool ValidMembers(const PackMember* members, int count, uint64_t* totalSize) {
  if (count < 0 || count > kPackEntries) return false;
  uint64_t total = 0;
  for (int i = 0; i < count; ++i) {
    size_t length = std::strlen(members[i].name);
    if (length == 0 || length > 19 || !IsReachable(members, i)) return false;
    total += members[i].size;
  }
  if (total > 0xFFFFFFFFull) return false;
  *totalSize = total;
  return true;
}

}  // namespace

int FirstUndecodedEntry(const PackEntry* index) {
  for (int i = 0; i < kPackEntries; ++i) {
    const char* name = index[i].name;
    size_t length = strnlen(name, sizeof index[i].name);
    if (length == sizeof index[i].name) return i;
    for (size_t k = 0; k < length; ++k)
      if (static_cast<unsigned char>(name[k]) < 0x20) return i;
  }
  return -1;
}

PackIndexCheck ReadPackIndex(const char* indexPath, const char* key46, PackEntry* index) {
  PackIndexCheck check{kIndexMissing, -1, -1};
  platform::FileHandle file = platform::FileOpen(indexPath, platform::kRead, platform::kOpenExisting);
  if (file == platform::kInvalidFile) return check;
  check.fileSize = platform::FileSize(file);
  uint8_t* table = new (std::nothrow) uint8_t[kPackIndexBytes]();
  PackEntry* decoded = new (std::nothrow) PackEntry[kPackEntries];
  uint32_t seed = 0;
  if (!table || !decoded) {
    check.result = kIndexNoMemory;
  } else if (check.fileSize < static_cast<int64_t>(kPackIndexFileBytes) || !ReadIndexFile(file, table, &seed)) {
    check.result = kIndexShort;
  } else {
    ScrambleBytes(table, kPackIndexBytes, seed, key46);
    DecodeEntries(table, decoded);
    check.badEntry = FirstUndecodedEntry(decoded);
    check.result = check.badEntry < 0 ? kIndexRead : kIndexForeign;
    if (check.result == kIndexRead) std::memcpy(index, decoded, sizeof(PackEntry) * kPackEntries);
  }
  platform::FileClose(file);
  delete[] table;
  delete[] decoded;
  return check;
}

PackIndexCheck PackOpen(PackRecord* record, const char* indexPath, const char* dataPath) {
  PackIndexCheck check = ReadPackIndex(indexPath, g_profile.scrambleKey, record->index);
  switch (check.result) {
    case kIndexNoMemory: ErrorBox(J("パック読み込み用メモリが作成できませんでした")); return check;
    case kIndexShort:
      ErrorBoxF(J("パックの索引ファイル %s が短すぎます（%lld バイト、%u バイト必要です）"), indexPath,
                static_cast<long long>(check.fileSize), kPackIndexFileBytes);
      break;
    case kIndexForeign:
      ErrorBoxF(J("パックの索引ファイル %s がゲームプロファイルと合っていません\n"
                  "別のゲームのパックか、プロファイルのスクランブルキーが違います"),
                indexPath);
      break;
    default: break;
  }
  if (check.result != kIndexRead) {
    record->data = platform::kInvalidFile;
    return check;
  }
  record->data = platform::FileOpen(dataPath, platform::kRead, platform::kOpenExisting);
  if (record->data == platform::kInvalidFile) record->data = kMissingDataFile;
  return check;
}

int PackFindEntry(const PackRecord* record, const char* name) {
  for (int i = 0; i < kPackEntries; ++i) {
    if (NameBeginsWith(record->index[i].name, sizeof record->index[i].name, name)) return i;
  }
  return -1;
}

void PackOpenBase(PackRecord* record, const char* folder, const char* baseName) {
  char indexPath[600], dataPath[600];
  std::snprintf(indexPath, sizeof indexPath, "%s%s.idx", folder, baseName);
  std::snprintf(dataPath, sizeof dataPath, "%s%s.pak", folder, baseName);
  PackOpen(record, indexPath, dataPath);
}

int PackRead(PackRecord* record, const char* name, void* destination, uint32_t capacity, int* entryNumber) {
  int found = PackFindEntry(record, name);
  if (found < 0) return -1;
  if (entryNumber) *entryNumber = found;
  const PackEntry& entry = record->index[found];
  if (!platform::FileSeek(record->data, entry.offset)) {
    ErrorBoxF(J("パックデータ内の %s ファイルポインタ移動時に\nエラーが発生しました"), name);
    return -1;
  }
  uint32_t got = 0;
  // a member too large for the caller, or cut short in the data file, is a failed read
  if (entry.size > capacity || entry.size > 0x7FFFFFFFu ||
      !platform::FileRead(record->data, destination, entry.size, &got) || got != entry.size) {
    ErrorBoxF(J("パックデータ内の %s 読み込み時に\nエラーが発生しました"), name);
    return -1;
  }
  return static_cast<int>(entry.size);
}

int PackClose(PackRecord* record) {
  if (record->data >= 0) platform::FileClose(record->data);
  record->data = platform::kInvalidFile;
  return 1;
}

bool PackWrite(const char* indexHostPath, const char* dataHostPath, const PackMember* members, int count, uint32_t seed,
               const char* key46) {
  uint64_t total = 0;
  if (!ValidMembers(members, count, &total)) return false;
  uint8_t* index = new (std::nothrow) uint8_t[kPackIndexFileBytes]();
  uint8_t* data = new (std::nothrow) uint8_t[total ? total : 1];
  bool written = false;
  if (index && data) {
    uint32_t offset = 0;
    for (int i = 0; i < count; ++i) {
      uint8_t* raw = index + i * 28;
      std::memcpy(raw, members[i].name, std::strlen(members[i].name));
      WriteLe32(raw + 20, offset);
      WriteLe32(raw + 24, members[i].size);
      if (members[i].size) std::memcpy(data + offset, members[i].data, members[i].size);
      offset += members[i].size;
    }
    ScrambleBytes(index, kPackIndexBytes, seed, key46);
    WriteLe32(index + kPackIndexBytes, seed);
    written = platform::WriteHostFile(indexHostPath, index, kPackIndexFileBytes) &&
              platform::WriteHostFile(dataHostPath, data, total);
  }
  delete[] index;
  delete[] data;
  return written;
}

}  // namespace qv
