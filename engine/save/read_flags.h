// The read mark of each message number, kept in the persistent block. Only
// numbers 0..49,999 have a mark; others are never read and never marked.
#pragma once
#include <cstdint>

namespace qv {

// 1 when the message's read flag is set, else 0.
int IsMessageRead(int32_t message);
// Sets the flag; 0 (and nothing stored) for a number without one.
int MarkMessageRead(int32_t message);

}  // namespace qv
