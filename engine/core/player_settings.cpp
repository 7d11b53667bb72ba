#include "engine/core/player_settings.h"

#include <algorithm>
#include <atomic>

namespace qv {
namespace {
// Set on the main thread (the config window), read on the interpreter thread.
std::atomic<int> g_autoSpeed{50};
}  // namespace

int PlayerAutoSpeed() { return g_autoSpeed.load(); }
void SetPlayerAutoSpeed(int speed) { g_autoSpeed.store(std::clamp(speed, 0, 100)); }

}  // namespace qv
