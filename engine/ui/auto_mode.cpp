#include "engine/ui/auto_mode.h"

#include <algorithm>
#include <atomic>

#include "engine/core/input.h"
#include "engine/core/player_settings.h"
#include "engine/text/message_log.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/trace.h"
#include "platform/window.h"

namespace qv {

namespace {

// Set by the message wait, cleared by the main thread's input as well.
std::atomic<int32_t> g_autoOn{0};

void Trace(int on, const char* why) { platform::TraceEvent("auto").Int("on", on).Utf8("why", why); }

void StartAutoMode() {
  if (g_autoOn.exchange(1)) return;
  Trace(1, "key");
  platform::ShowStatusMark("AUTO");
}

// The voice of the message shown (the newest logged) is still playing.
bool VoicePlaying(const LoggedMessage* shown) { return shown && shown->voice[0] && platform::ClipPlaying(); }

}  // namespace

uint32_t AutoPauseMs(int cells, int speed) {
  speed = std::clamp(speed, 0, 100);
  uint64_t perMille = speed <= 50 ? 2000 - 20 * speed : 1000 - 15 * (speed - 50);
  uint64_t base = kAutoBaseMs + static_cast<uint64_t>(std::max(cells, 0)) * kAutoPerCellMs;
  return static_cast<uint32_t>(base * perMille / 1000);
}

bool AutoModeOn() { return g_autoOn.load() != 0; }

void StopAutoMode(const char* why) {
  if (!g_autoOn.exchange(0)) return;
  Trace(0, why);
  platform::ShowStatusMark("");
}

bool AutoModePass(AutoWait* wait) {
  if (g_input.autoToggle.exchange(0)) {
    if (AutoModeOn())
      StopAutoMode("key");
    else
      StartAutoMode();
  }
  const LoggedMessage* shown = MessageLogEntry(MessageLogCount() - 1);
  if (!AutoModeOn() || VoicePlaying(shown)) {
    wait->ready = false;
    return false;
  }
  uint32_t now = platform::Now();
  if (!wait->ready) {
    wait->ready = true;
    wait->readyAt = now;
  }
  return now - wait->readyAt >= AutoPauseMs(shown ? shown->cells : 0, PlayerAutoSpeed());
}

}  // namespace qv
