// The player's own settings beyond the original's (kept outside the save
// file, in the player's settings file): what the config window's third tab
// sets and the engine reads.
#pragma once
#include <map>
#include <string>

#include "platform/window.h"

namespace qv {

// Auto mode's speed, 0 (the longest pause) to 100 (the shortest); 50 until
// the player's settings file says otherwise.
int PlayerAutoSpeed();
void SetPlayerAutoSpeed(int speed);  // clamped to 0..100

constexpr int kVolumeMax = 100;
struct PlayerSettings {
  int musicVolume = kVolumeMax;  // MIDI, CD and wave music, 0..100
  int voiceVolume = kVolumeMax;  // the sound channel: voices and effects
  int movieVolume = kVolumeMax;
  int autoSpeed = 50;
  platform::WindowScale windowSize = platform::WindowScale::k1x;
  platform::ScaleFilter fullScreenScaling = platform::ScaleFilter::kAuto;
  platform::WindowPlace place;  // where the window was when the game last ended
  // Drives the player maps for this game, as --drive takes them after "L=":
  // 'D' -> "PATH[,cdrom|,fixed][,label=TEXT]" (the disc an installed game plays from).
  std::map<char, std::string> drives;
};
bool operator==(const PlayerSettings& a, const PlayerSettings& b);

// The settings in force. Any thread.
PlayerSettings CurrentPlayerSettings();
// Makes them the settings in force: the mixer's gains, auto mode's speed and
// the window's choices (window says whether the window takes them too).
void ApplyPlayerSettings(const PlayerSettings& s, bool window);
// A volume as the mixer's gain: the square of its fraction, so that the
// slider's middle sounds about half as loud.
float VolumeGain(int volume);

}  // namespace qv
