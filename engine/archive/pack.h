// Pack archives: a scrambled index file (10,000 entries of 28 bytes and a
// 4-byte seed) and a data file holding the members one after the other.
#pragma once
#include <cstdint>

#include "platform/fs.h"

namespace qv {

constexpr int kPackEntries = 10000;
constexpr uint32_t kPackIndexBytes = kPackEntries * 28;  // 280,000
constexpr uint32_t kPackIndexFileBytes = kPackIndexBytes + 4;  // the table and its seed

struct PackEntry {
  char name[20];  // NUL-terminated
  uint32_t offset;
  uint32_t size;
};
static_assert(sizeof(PackEntry) == 28);

// The index opened but the data file did not: the pack counts as open and
// every read of a member fails with its message.
constexpr platform::FileHandle kMissingDataFile = -2;

struct PackRecord {
  platform::FileHandle data = platform::kInvalidFile;  // invalid when the index failed to open
  PackEntry index[kPackEntries];
};

// What reading an index file found. The rule is the engine's and qvtool's alike.
enum PackIndexResult : int {
  kIndexRead = 1,       // the table is unscrambled
  kIndexMissing = 0,    // the file cannot be opened
  kIndexShort = -1,     // fewer than 280,004 bytes (an empty file too); bytes after them are never read
  kIndexForeign = -2,   // the key does not unscramble it to names: another game's pack, or the wrong profile
  kIndexNoMemory = -3,  // no work buffer
};
struct PackIndexCheck {
  int result;
  int64_t fileSize;  // -1 when the file could not be opened
  int badEntry;      // kIndexForeign: the first entry whose name is no name
};
// Reads the index file and unscrambles it with key46 into index, which is
// left as it was unless the result is kIndexRead. Shows nothing.
PackIndexCheck ReadPackIndex(const char* indexPath, const char* key46, PackEntry* index);
// The first entry whose name runs past its 20 bytes or holds a control byte,
// as a wrong key leaves them; -1 when every entry has a name (or none).
int FirstUndecodedEntry(const PackEntry* index);

// Opens the pack into record: what it does not set stays as it was. An index
// that is short or does not match the profile's key is reported here, and the
// pack counts as missing (its data handle is the invalid handle).
PackIndexCheck PackOpen(PackRecord* record, const char* indexPath, const char* dataPath);
// Reads the member called name into destination (capacity bytes). Returns the
// member's size, or -1 when the name is not found, the data cannot be read,
// or the member does not fit (reported with the read message).
// PackOpen of folder + base + ".idx" and folder + base + ".pak" (the folder
// carries its own trailing backslash).
void PackOpenBase(PackRecord* record, const char* folder, const char* baseName);
int PackRead(PackRecord* record, const char* name, void* destination, uint32_t capacity, int* entryNumber);
int PackClose(PackRecord* record);

// Index lookup alone: the first entry whose name begins with name (ASCII
// letters without regard to case); -1 when none.
int PackFindEntry(const PackRecord* record, const char* name);

// Writes a pack (tools and tests): members in order, index scrambled with seed.
struct PackMember {
  const char* name;
  const uint8_t* data;
  uint32_t size;
};
bool PackWrite(const char* indexHostPath, const char* dataHostPath, const PackMember* members,
               int count, uint32_t seed, const char* key46);

}  // namespace qv
