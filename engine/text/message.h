// The message text routines the interpreter's message statements drive.
// For now each records what it would show in the trace; the character-by-
// character reveal replaces them.
#pragma once
#include <cstdint>

#include "engine/graphics/surface.h"

namespace qv {

// Draws the text at once (the name plate, command 22). Returns 1.
int LineChar(Surface dest, int x, int y, uint32_t colorRef, const char* text);
// Shows a message; 1 when shown, 0 when the engine is quitting.
int CharPutAnime(Surface dest, int x, int y, uint32_t colour, const char* text);
int CharPutAnimeAutoRet(Surface dest, int x, int y, uint32_t colour, const char* text, int cellsPerLine);

// The speaker whose name plate belongs to the next message ("" for none),
// set by the message statements before they show the text.
void SetMessageSpeaker(const char* name);

}  // namespace qv
