// Files through Windows paths. Inside the engine every path is a Windows path
// ("C:\...", "Script\QV.dat"); this layer maps drive letters to host folders
// or disc images, backslashes to the host separator, and matches every name
// component without regard to letter case, because files copied from a disc
// come in any case. No path climbs above its drive's root.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

using FileHandle = int32_t;
constexpr FileHandle kInvalidFile = -1;

enum FileAccess : uint32_t { kRead = 1, kWrite = 2 };
enum FileDisposition : uint32_t {
  kOpenExisting = 3,  // fail when absent
  kCreateAlways = 2,  // create or truncate
  kOpenAlways = 4,    // open, or create when absent
  kCreateNew = 1,     // fail when present
};

// Drive letters: C: defaults to a per-user data folder; others must be mapped.
// A drive is a fixed disk or a CD-ROM drive; a CD-ROM drive is never written
// (opening for write, creating, deleting and renaming fail as on a disc).
enum class DriveType { kNone, kFixed, kCdrom };  // kNone: nothing mapped

struct DriveMapping {
  std::string path;                    // a host folder, or an ISO 9660 image file
  DriveType type = DriveType::kFixed;  // an image is always a CD-ROM drive
  bool hasLabel = false;               // else: the image's own label, none for a folder
  std::string label;                   // UTF-8
};

// "L=PATH", "L=PATH,cdrom", "L=PATH,cdrom,label=TEXT" (also ",fixed"; the
// options follow the path, so a path may itself hold commas).
bool ParseDriveOption(const std::string& text, char* letter, DriveMapping* out, std::string* error);
// Maps the letter; an image file is read (its folders, its label) here, and
// false with the reason when it is not one.
bool MapDrive(char letter, const DriveMapping& mapping, std::string* error);
void MapDrive(char letter, const std::string& hostFolder);  // a fixed disk
std::string DriveFolder(char letter);  // "" when unmapped or mapped to an image

DriveType QueryDriveType(char letter);
// The volume label in Shift-JIS ("" for a volume without one); false when unmapped.
bool QueryVolumeLabel(char letter, std::string* sjisLabel);
std::string MappedDriveLetters();  // "CQ": every mapped drive, A to Z (C: always)
// The folders in a folder (Shift-JIS names, sorted without regard to case,
// hidden ones left out); false when it is not a folder.
bool ListFolders(const char* windowsPath, std::vector<std::string>* sjisNames);
bool ListFiles(const char* windowsPath, std::vector<std::string>* sjisNames);  // the same for files
// The engine's current directory; relative paths start there. It is a host
// folder, or a folder on a mapped drive ("Z:\", a disc image's root), where
// relative paths resolve like any other path on that drive, a rooted one
// ("\x") included.
void SetWorkingFolder(const std::string& hostFolder);
void SetWorkingFolderOnDrive(const std::string& windowsFolder);
// The working folder on the host: its folder, or for one on a disc image the
// image file (what the single-instance lock and the messages name).
std::string WorkingFolder();

// Host path for a Windows path; existing components are matched without
// regard to case, missing ones keep their spelling. "" when the drive is
// unmapped or an image (its files have no host path: use the calls below).
std::string HostPath(const char* windowsPath);

FileHandle FileOpen(const char* windowsPath, uint32_t access, uint32_t disposition);
// Returns 1 and the count read (0 at the end), 0 on an error.
int FileRead(FileHandle h, void* buffer, uint32_t size, uint32_t* bytesRead);
int FileWrite(FileHandle h, const void* buffer, uint32_t size, uint32_t* bytesWritten);
// Moves to an absolute offset; returns 0 on failure.
int FileSeek(FileHandle h, int64_t offset);
int64_t FileSize(FileHandle h);  // -1 on failure
int FileFlush(FileHandle h);     // flushes to the disk; 0 on failure
int FileClose(FileHandle h);
int FileDelete(const char* windowsPath);
int FileRename(const char* fromWindowsPath, const char* toWindowsPath);  // replaces
bool FileExists(const char* windowsPath);
int CreateFolder(const char* windowsPath);
int RemoveFolder(const char* windowsPath);
bool FolderExists(const char* windowsPath);

// Reads a whole file through a Windows path (a folder drive or a disc image);
// false when it cannot be opened or read.
bool ReadWholeFile(const char* windowsPath, std::string* out);
// A host path for what a host library opens only by path: the file's own, or
// for a file on a disc image a private copy made once (under $XDG_RUNTIME_DIR,
// else /tmp; removed when the process ends). "" when the file cannot be read.
std::string ReadableHostPath(const char* windowsPath);

// Reads a whole host file (tools and the frontend); false when unreadable.
bool ReadHostFile(const std::string& hostPath, std::string* out);
bool WriteHostFile(const std::string& hostPath, const void* data, size_t size);

void ResetFsForTests();

}  // namespace platform
