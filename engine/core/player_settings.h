// The player's own settings beyond the original's (kept outside the save
// file): what the config window's third tab sets and the engine reads.
#pragma once

namespace qv {

// Auto mode's speed, 0 (the longest pause) to 100 (the shortest); 50 until
// the player's settings file says otherwise.
int PlayerAutoSpeed();
void SetPlayerAutoSpeed(int speed);  // clamped to 0..100

}  // namespace qv
