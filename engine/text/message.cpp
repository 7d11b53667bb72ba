#include "engine/text/message.h"

#include <cstring>

#include "engine/core/input.h"
#include "engine/core/process.h"
#include "engine/core/product.h"
#include "engine/save/records.h"
#include "engine/script/command.h"
#include "engine/text/font.h"
#include "engine/text/layout.h"
#include "engine/text/message_log.h"
#include "platform/trace.h"
#include "platform/window.h"

namespace qv {

namespace {

// Interpreter thread only: one layout for whole messages, one for the texts drawn at once.
TextLayout g_messageLayout;
TextLayout g_lineLayout;
char g_messageSpeaker[256];
char g_messageVoice[kLogNameBytes];  // the voice line's sound, for the next message

PenSpec Pen(int x, int y, int cellsPerLine) {
  return PenSpec{x, y, g_game.font.charPitch, g_game.font.linePitch, cellsPerLine};
}

void DrawCells(const Surface& dest, uint32_t colorRef, const TextLayout& layout) {
  for (int i = 0; i < layout.cellCount; ++i) {
    const TextCell& c = layout.cells[i];
    if (c.drawn) DrawGlyph(dest, g_game.font, c.x, c.y, colorRef, c.bytes);
  }
}

void ClearRevealRequests() {
  g_input.hotS.store(0);
  g_input.hotL.store(0);
  g_input.hotP.store(0);
  g_input.hotB.store(0);
  g_input.hotE.store(0);
}

bool RevealRequestPending() {
  return g_input.hotS.load() || g_input.hotL.load() || g_input.hotP.load() || g_input.hotB.load() ||
         g_input.hotE.load();
}

bool MenuKeyHeld() {
  for (int key : {'S', 'L', 'P', 'B', 'E', 'Q'})
    if (IsKeyDown(key)) return true;
  return false;
}

// Anything the player does that shows the rest of the message at once.
bool RevealInterrupted() {
  if (RevealRequestPending() || MenuKeyHeld()) return true;
  if (TakeLeftClick() || TakeRightClick()) return true;
  return IsKeyDown(platform::kVkControl) != 0;
}

constexpr int kWheelTowardsPlayer = 2;

uint32_t MessageSpeed() { return g_persist.messageSpeed > 0 ? static_cast<uint32_t>(g_persist.messageSpeed) : 0; }

// Presents the drawn cells one by one. 0 when the engine is quitting.
int Reveal(const Surface& dest, const TextLayout& layout) {
  const int w = g_game.font.charPitch, h = g_game.font.linePitch;
  for (int i = 0; i < layout.cellCount; ++i) {
    if (GetWheel(1) == kWheelTowardsPlayer) return 1;
    const TextCell& c = layout.cells[i];
    Present(c.x, c.y, w, h, dest, c.x, c.y);
    if (RevealInterrupted()) return 1;
    if (!WaitStep(MessageSpeed())) return 0;
  }
  return 1;
}

void TraceShown(const TextLayout& layout, const char* speaker) {
  platform::TraceEvent("text").Sjis("text", layout.shown).Sjis("speaker", speaker);
}

// The name plate of a speaker named at the start of text; returns where the message begins.
const char* NamePlate(const Surface& dest, uint32_t colorRef, const char* text, const char** speaker) {
  int length = 0;
  int entry = DetectSpeakerName(text, &length);
  if (entry < 0) return text;
  *speaker = g_speakers[entry].name;
  LineChar(dest, kNamePlateX, kNamePlateY, colorRef, g_speakers[entry].name);
  Present(kNamePlateX, kNamePlateY, kNamePlateWidth, kNamePlateHeight, dest, kNamePlateX, kNamePlateY);
  return text + length;
}

int RevealMessage(TextRoutine routine, const Surface& dest, int x, int y, uint32_t colorRef, const char* text,
                  int cellsPerLine) {
  const char* speaker = g_messageSpeaker;
  if (routine == kRoutineCharPutAnimeAutoRet) text = NamePlate(dest, colorRef, text, &speaker);
  ClearRevealRequests();
  LayoutText(routine, text, Pen(x, y, cellsPerLine), &g_messageLayout);
  TraceShown(g_messageLayout, speaker);
  LogShownMessage(speaker, g_messageVoice, g_messageLayout.shown, g_messageLayout.cellCount, cellsPerLine);
  g_messageVoice[0] = 0;
  DrawCells(dest, colorRef, g_messageLayout);
  return Reveal(dest, g_messageLayout);
}

}  // namespace

void SetMessageSpeaker(const char* name) {
  size_t n = strnlen(name, sizeof g_messageSpeaker - 1);
  std::memcpy(g_messageSpeaker, name, n);
  g_messageSpeaker[n] = 0;
}

void SetMessageVoice(const char* name) {
  size_t n = strnlen(name, sizeof g_messageVoice - 1);
  std::memcpy(g_messageVoice, name, n);
  g_messageVoice[n] = 0;
}

int LineChar(Surface dest, int x, int y, uint32_t colorRef, const char* text) {
  platform::TraceEvent("linechar").Sjis("text", text).Int("x", x).Int("y", y).Int("colour", colorRef);
  LayoutText(kRoutineLineChar, text, Pen(x, y, 0), &g_lineLayout);
  DrawCells(dest, colorRef, g_lineLayout);
  return 1;
}

int CharPutAnime(Surface dest, int x, int y, uint32_t colorRef, const char* text) {
  return RevealMessage(kRoutineCharPutAnime, dest, x, y, colorRef, text, 0);
}

int CharPutAnimeAutoRet(Surface dest, int x, int y, uint32_t colorRef, const char* text, int cellsPerLine) {
  return RevealMessage(kRoutineCharPutAnimeAutoRet, dest, x, y, colorRef, text, cellsPerLine);
}

int CharPutAnimeAutoRetr(Surface dest, int x, int y, uint32_t colorRef, const char* text, int cellsPerLine) {
  const char* speaker = "";
  text = NamePlate(dest, colorRef, text, &speaker);
  LayoutText(kRoutineCharPutAnimeAutoRetr, text, Pen(x, y, cellsPerLine), &g_messageLayout);
  DrawCells(dest, colorRef, g_messageLayout);
  return 1;
}

}  // namespace qv
