// Files through Windows paths. Inside the engine every path is a Windows path
// ("C:\...", "Script\QV.dat"); this layer maps drive letters to host folders,
// backslashes to the host separator, and matches every name component without
// regard to letter case, because files copied from a disc come in any case.
#pragma once
#include <cstdint>
#include <string>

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
void MapDrive(char letter, const std::string& hostFolder);
std::string DriveFolder(char letter);  // "" when unmapped
// The engine's current directory (a host folder); relative paths start there.
void SetWorkingFolder(const std::string& hostFolder);
std::string WorkingFolder();

// Host path for a Windows path; existing components are matched without
// regard to case, missing ones keep their spelling. "" when the drive is unmapped.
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

// Reads a whole host file (tools and the frontend); false when unreadable.
bool ReadHostFile(const std::string& hostPath, std::string* out);
bool WriteHostFile(const std::string& hostPath, const void* data, size_t size);

void ResetFsForTests();

}  // namespace platform
