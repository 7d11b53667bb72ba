// Finding the product disc: the CD-ROM drive whose volume label is the
// disc's.
#pragma once

#include "engine/script/registers.h"

namespace qv {

constexpr int kNoDrive = 255;

// The first CD-ROM drive, A: to Z:, whose volume label equals label byte for
// byte: its index 0-25 and its "X:" in root (3 bytes); kNoDrive and "" when
// none has it. Fixed disks are never taken, whatever their label.
int FindDriveByLabel(char* root, const char* label);

// The local integer register a status argument names (commands 98 and 100):
// its number is the text after the first two bytes, whatever they are; none
// for a shorter token.
RegisterRef LocalRegisterNamedBy(const char* token);

}  // namespace qv
