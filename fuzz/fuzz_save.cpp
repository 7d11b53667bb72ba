// The save file "QVSave.dat" is the player's, any bytes on the disk: loaded
// with the demo's key (a save file the demo wrote seeds the corpus), its
// settings brought into range, and then the slots in use (slot 1 when none
// is) restored into the running game: scenario, pictures, scene and music.
// With QV_FUZZ_GAME naming the demo's game folder, the restores find its
// scenarios and pictures in its packs.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/archive/pack.h"
#include "engine/core/process.h"
#include "engine/graphics/surface.h"
#include "engine/save/persistent.h"
#include "engine/save/records.h"
#include "engine/save/slots.h"
#include "engine/script/scenario.h"
#include "engine/ui/restore.h"
#include "fuzz/fuzz_support.h"
#include "platform/clock.h"
#include "platform/fs.h"

namespace {

constexpr int kRestoredSlots = 2;

std::string g_folder;

void OpenDemoPacks() {
  const char* game = std::getenv("QV_FUZZ_GAME");
  if (!game || !*game) return;
  platform::MapDrive('Z', game);
  std::snprintf(qv::g_paths.cgFolder, sizeof qv::g_paths.cgFolder, "Z:\\CG\\");
  std::snprintf(qv::g_paths.scriptFolder, sizeof qv::g_paths.scriptFolder, "Z:\\Script\\");
  qv::PackOpenBase(&qv::g_cgPack, "Z:\\CG\\", "CgPack");
  qv::PackOpenBase(&qv::g_scriptPack, "Z:\\Script\\", "ScPack");
}

void SetUp() {
  qvfuzz::UseDemoProfile();
  g_folder = qvfuzz::ScratchFolder("save");
  platform::SetWorkingFolder(g_folder);  // the save file lives in the working folder
  platform::UseSimulatedClock();
  platform::RegisterMainThread();
  qv::CreateGameSurfaces();
  OpenDemoPacks();
}

// A file that does not load is kept aside and a new one written: neither may pile up.
void ClearFolder() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(g_folder, ec)) std::filesystem::remove(entry.path(), ec);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = (SetUp(), true);
  (void)ready;
  ClearFolder();
  platform::WriteHostFile(g_folder + "/QVSave.dat", data, size);
  std::memset(&qv::g_game, 0, sizeof qv::g_game);
  qv::g_stopRequest.store(1);  // the restore's transition does not wait
  if (!qv::LoadPersistentState(0)) return 0;
  int restored = 0;
  for (int k = 0; k < qv::kSaveSlots && restored < kRestoredSlots; ++k)
    if (qv::SlotInUse(k)) restored += qv::RestoreGameState(k);
  if (!restored) qv::RestoreGameState(0);
  return 0;
}
