// A per-user registry kept in a file: the keys the installer writes and the
// values the engine reads back.
#pragma once
#include <cstdint>
#include <string>

namespace platform {

enum RegistryHive : uint32_t { kLocalMachine = 0, kCurrentUser = 1 };

// Reads a string value into buffer (size bytes, NUL-terminated).
// Returns 1 on success, 0 when the key or the value does not exist or does not fit.
int RegistryReadString(RegistryHive hive, const char* key, const char* name, char* buffer, uint32_t size);
// Changes (write, delete, create) answer 0 when the file is there but cannot
// be read as a registry: it is left as it is, never replaced by the defaults.
int RegistryWriteString(RegistryHive hive, const char* key, const char* name, const char* value);
int RegistryDeleteKey(RegistryHive hive, const char* key);
// Makes the key (an existing one is kept); 1 on success.
int RegistryCreateKey(RegistryHive hive, const char* key);
// 1 when the key exists (it can be opened), else 0.
int RegistryKeyExists(RegistryHive hive, const char* key);

// The file that holds the registry (host path); defaults to the per-user data folder.
void SetRegistryFile(const std::string& hostPath);
std::string RegistryFilePath();

}  // namespace platform
