// Command 98: the drive of the product disc, by its volume label.
#include "engine/install/cd_drive.h"

#include <cstring>
#include <string>

#include "engine/core/errorbox.h"
#include "engine/install/commands.h"
#include "engine/save/records.h"
#include "engine/script/command.h"
#include "engine/script/registers.h"
#include "engine/script/tokenizer.h"
#include "platform/fs.h"

namespace qv {

namespace {

// The volume name is asked for into a 50-byte buffer: a longer one does not fit.
constexpr size_t kVolumeNameBuffer = 50;

}  // namespace

int FindDriveByLabel(char* root, const char* label) {
  root[0] = '\0';
  for (int k = 0; k < 26; ++k) {
    char letter = static_cast<char>('A' + k);
    if (platform::QueryDriveType(letter) != platform::DriveType::kCdrom) continue;
    std::string volume;
    if (!platform::QueryVolumeLabel(letter, &volume) || volume.size() >= kVolumeNameBuffer) continue;
    if (std::strcmp(volume.c_str(), label) != 0) continue;
    root[0] = letter;
    root[1] = ':';
    root[2] = '\0';
    return k;
  }
  return kNoDrive;
}

RegisterRef LocalRegisterNamedBy(const char* token) {
  return RegisterRef{RegisterKind::kLocal, std::strlen(token) >= 2 ? ScriptAtoi(token + 2) : -1};
}

// InstGetCdDrive(string register, volume label, local register): the disc's
// root "X:\" into the string register and 255 into the local one; no disc: 0.
int CmdInstGetCdDrive() {
  char target[kTokenSize], label[kTokenSize], status[kTokenSize];
  ArgRaw(target);
  ArgText(label);
  ArgRawLast(status);
  const RegisterRef statusRegister = LocalRegisterNamedBy(status);
  char root[3];
  if (FindDriveByLabel(root, label) == kNoDrive) {
    WriteIntRegister(statusRegister, 0);
    return 1;
  }
  RegisterRef r = ParseStringRegister(target);
  if (r.kind != RegisterKind::kString || r.number < 0 || r.number >= kStringRegisters) {
    ErrorBox(J("InstGetCdDrive命令の第１引数が不正です"));
    return 1;
  }
  char path[4] = {root[0], root[1], '\\', '\0'};
  SetStringRegister(r.number, path);
  WriteIntRegister(statusRegister, kNoDrive);
  return 1;
}

}  // namespace qv
