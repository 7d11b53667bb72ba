// The message text routines: draw a text at once, or draw it into the
// surface and reveal it on screen cell by cell at the message speed, with
// automatic line breaking and the speaker's name plate. All of them run on
// the interpreter thread and draw with the message font of the live game state.
#pragma once
#include <cstdint>

#include "engine/graphics/surface.h"

namespace qv {

constexpr int kNamePlateX = 108, kNamePlateY = 413, kNamePlateWidth = 200, kNamePlateHeight = 40;

// Draws the whole text at once (name plates, commands 22 and 23); presents
// nothing. Returns 1.
int LineChar(Surface dest, int x, int y, uint32_t colorRef, const char* text);
// Draws the text, then reveals it cell by cell. 1 when the text is complete
// or the reveal was cut short, 0 when the engine is quitting.
int CharPutAnime(Surface dest, int x, int y, uint32_t colorRef, const char* text);
// As CharPutAnime, breaking lines after cellsPerLine cells and drawing the
// name plate of a speaker named at the start of the text.
int CharPutAnimeAutoRet(Surface dest, int x, int y, uint32_t colorRef, const char* text, int cellsPerLine);
// As CharPutAnimeAutoRet, drawn at once without reveal or input (the history view). Returns 1.
int CharPutAnimeAutoRetr(Surface dest, int x, int y, uint32_t colorRef, const char* text, int cellsPerLine);

// The speaker the message statement found for the next message ("" for none);
// the trace's text event reports it.
void SetMessageSpeaker(const char* name);
// The voice the voice line played for the next message; the message log keeps
// it with that message (the backlog replays it).
void SetMessageVoice(const char* name);

}  // namespace qv
