#include "engine/core/player_settings.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "platform/audio.h"

namespace qv {
namespace {
// Set by the config window (interpreter thread) and start-up, read on either thread.
std::atomic<int> g_autoSpeed{50};
std::mutex g_mutex;
PlayerSettings g_settings;
}  // namespace

int PlayerAutoSpeed() { return g_autoSpeed.load(); }
void SetPlayerAutoSpeed(int speed) { g_autoSpeed.store(std::clamp(speed, 0, 100)); }

bool operator==(const PlayerSettings& a, const PlayerSettings& b) {
  return a.musicVolume == b.musicVolume && a.voiceVolume == b.voiceVolume && a.movieVolume == b.movieVolume &&
         a.autoSpeed == b.autoSpeed && a.windowSize == b.windowSize && a.fullScreenScaling == b.fullScreenScaling &&
         a.place.known == b.place.known &&
         (!a.place.known || (a.place.x == b.place.x && a.place.y == b.place.y && a.place.w == b.place.w &&
                             a.place.h == b.place.h)) &&
         a.drives == b.drives;
}

float VolumeGain(int volume) {
  float f = static_cast<float>(std::clamp(volume, 0, kVolumeMax)) / kVolumeMax;
  return f * f;
}

PlayerSettings CurrentPlayerSettings() {
  std::lock_guard<std::mutex> lock(g_mutex);
  PlayerSettings s = g_settings;
  s.autoSpeed = g_autoSpeed.load();
  return s;
}

void ApplyPlayerSettings(const PlayerSettings& s, bool window) {
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_settings = s;
  }
  SetPlayerAutoSpeed(s.autoSpeed);
  platform::SetAudioGain(platform::kAudioSound, VolumeGain(s.voiceVolume));
  platform::SetAudioGain(platform::kAudioMidi, VolumeGain(s.musicVolume));
  platform::SetAudioGain(platform::kAudioMusic, VolumeGain(s.musicVolume));
  platform::SetAudioGain(platform::kAudioMovie, VolumeGain(s.movieVolume));
  if (window) platform::SetWindowChoices(platform::WindowChoices{s.windowSize, s.fullScreenScaling, s.place});
}

}  // namespace qv
