// Message boxes and the engine's dialogs, drawn by the backend inside the
// game window and modal for the thread that opens them. Texts are Shift-JIS.
#pragma once
#include <cstdint>

namespace platform {

enum : uint32_t {
  kMbOk = 0x0, kMbOkCancel = 0x1, kMbIconError = 0x10, kMbIconQuestion = 0x20,
  kMbIconWarning = 0x30, kMbIconInformation = 0x40, kMbDefButton2 = 0x100,
  // Set by MessageBox for the engine's error reports, which have already
  // written their line on stderr.
  kMbErrorReport = 0x80000000u,
};
enum : int { kIdOk = 1, kIdCancel = 2 };

enum class BoxKind { kError, kMessage };

// Shows a message box and returns the button that closed it (kIdOk,
// kIdCancel). kError boxes are the engine's error reports: the trace records
// them as errorbox events and stderr gets a line.
int MessageBox(const char* sjisText, const char* sjisTitle, uint32_t flags, BoxKind kind);

// Main thread, as a dialog opens: the answer a scripted run (the headless
// runner's `answer`) gives it at once; false when the player answers it.
bool TakeScriptedAnswer(int* answer);

// While a box runs its loop on the main thread, the window's other work goes
// on: the engine sets what each step of that loop also does (sent messages,
// the window timer).
void SetModalLoopHook(void (*hook)());
void RunModalLoopHook();

}  // namespace platform
