#include "engine/text/message_log.h"

#include <cstring>

namespace qv {

namespace {

LoggedMessage g_log[kMessageLogSize];  // a ring: g_first is the oldest
int g_first = 0, g_count = 0;

void CopyField(char* out, size_t size, const char* in) {
  size_t n = in ? strnlen(in, size - 1) : 0;
  if (n) std::memcpy(out, in, n);
  out[n] = 0;
}

}  // namespace

void LogShownMessage(const char* speaker, const char* voice, const char* text, int32_t cells, int32_t cellsPerLine) {
  int slot = (g_first + g_count) % kMessageLogSize;
  if (g_count == kMessageLogSize)
    g_first = (g_first + 1) % kMessageLogSize;
  else
    ++g_count;
  LoggedMessage& m = g_log[slot];
  CopyField(m.speaker, sizeof m.speaker, speaker);
  CopyField(m.voice, sizeof m.voice, voice);
  CopyField(m.text, sizeof m.text, text);
  m.cells = cells;
  m.cellsPerLine = cellsPerLine;
}

int MessageLogCount() { return g_count; }

const LoggedMessage* MessageLogEntry(int index) {
  if (index < 0 || index >= g_count) return nullptr;
  return &g_log[(g_first + index) % kMessageLogSize];
}

void ClearMessageLog() { g_first = g_count = 0; }

}  // namespace qv
