// Message boxes (and, later, the engine's dialogs), drawn by the backend and
// modal for the thread that opens them. Texts are Shift-JIS.
#pragma once
#include <cstdint>

namespace platform {

enum : uint32_t {
  kMbOk = 0x0, kMbOkCancel = 0x1, kMbIconError = 0x10, kMbIconQuestion = 0x20,
  kMbIconWarning = 0x30, kMbIconInformation = 0x40,
};
enum : int { kIdOk = 1, kIdCancel = 2 };

enum class BoxKind { kError, kMessage };

// Shows a message box and returns the button that closed it (kIdOk,
// kIdCancel). kError boxes are the engine's error reports: the trace records
// them as errorbox events and stderr gets a line.
int MessageBox(const char* sjisText, const char* sjisTitle, uint32_t flags, BoxKind kind);

}  // namespace platform
