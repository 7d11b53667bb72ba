// The log of the messages shown, for the backlog: the last 200, each with
// its speaker and the voice that was played with it. Kept in memory only;
// nothing of it is saved or read by the script.
#pragma once
#include <cstdint>

#include "engine/text/layout.h"

namespace qv {

constexpr int kMessageLogSize = 200;
constexpr int kLogNameBytes = 64;

struct LoggedMessage {
  char speaker[kLogNameBytes];  // Shift-JIS; "" for none
  char voice[kLogNameBytes];    // the voice's sound name; "" for an unvoiced line
  char text[kShownBytes];       // as shown: codes expanded, explicit line breaks as LF
  int32_t cells;                // the cells the reveal showed
  int32_t cellsPerLine;         // the window's line length then; 0: it broke only where the text said
};

// Adds a message, dropping the oldest beyond kMessageLogSize. Interpreter thread.
void LogShownMessage(const char* speaker, const char* voice, const char* text, int32_t cells, int32_t cellsPerLine);
int MessageLogCount();
// Entry 0 is the oldest kept, MessageLogCount() - 1 the newest; nullptr outside.
const LoggedMessage* MessageLogEntry(int index);
void ClearMessageLog();

}  // namespace qv
