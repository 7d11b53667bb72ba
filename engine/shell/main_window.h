// The main window's procedure and the way other threads talk to it.
#pragma once
#include <cstdint>

namespace qv {

int32_t MainWindowProc(uint32_t window, uint32_t message, uint32_t wparam, int32_t lparam);
// Runs the message through the procedure on the main thread and returns its
// result; from the interpreter thread it waits until the main thread has done so.
int32_t SendMainWindowMessage(uint32_t message, uint32_t wparam, int32_t lparam);

}  // namespace qv
