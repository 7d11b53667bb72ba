// The scene replay menu: pages of six scene thumbnails with a large preview
// of the hovered scene. Scene 6p + k is unlocked when global register
// 101 + 10p + k holds 1; playing the chosen scene is the scenario's work.
#pragma once
#include <cstdint>

namespace qv {

// The chosen scene 0-40, or 255 for the back button, a right click or a stop request.
int RunSceneMenu(uint32_t window);
bool SceneUnlocked(int scene);
int SceneUnlockRegister(int scene);

}  // namespace qv
