#include "engine/save/read_flags.h"

#include "engine/save/records.h"

namespace qv {

namespace {
bool HasFlag(int32_t message) { return message >= 0 && message < kReadFlags; }
}  // namespace

int IsMessageRead(int32_t message) { return HasFlag(message) && g_persist.readFlags[message] != 0; }

int MarkMessageRead(int32_t message) {
  if (!HasFlag(message)) return 0;
  g_persist.readFlags[message] = 1;
  return 1;
}

}  // namespace qv
