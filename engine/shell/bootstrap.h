// Bringing the engine from "window and surfaces exist" to "the interpreter
// thread runs the first scenario", and back.
#pragma once
#include <cstdint>

namespace qv {

int EngineBootstrap(uint32_t window, const char* scriptFolder, const char* packBaseName);
int EngineShutdown();

// The fixed table of the message-window buttons.
void FillButtonTable();

}  // namespace qv
