// Hiding the message window with a right click: the scene shows without the
// window until the next click of either button, then the screen comes back.
#pragma once
#include <cstdint>

#include "engine/graphics/surface.h"

namespace qv {

// 1 when the screen was put back, 0 when the engine is quitting meanwhile.
// The wait is announced again (kind and detail as the caller's) once hidden.
int HideMessageWindow(const char* waitKind, int64_t waitDetail);

// Drops the six pending requests of the keys S L P B E Q.
void ClearMenuRequests();

// Draws the scene of the game state onto dst without the message-window
// frame: the background, the characters and the overlay parts.
void DrawSceneWithoutWindow(const Surface& dst);

}  // namespace qv
