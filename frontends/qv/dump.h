#pragma once
#include <string>

// Writes the engine's final state as JSON (registers, position, read flags, settings).
bool WriteDump(const std::string& hostPath);
