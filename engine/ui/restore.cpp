#include "engine/ui/restore.h"

#include <cstring>

#include "engine/core/process.h"
#include "engine/graphics/blink.h"
#include "engine/graphics/picture.h"
#include "engine/graphics/scene.h"
#include "engine/graphics/surface.h"
#include "engine/graphics/transitions.h"
#include "engine/media/music.h"
#include "engine/save/records.h"
#include "engine/save/slots.h"
#include "engine/script/scenario.h"
#include "engine/text/font.h"
#include "engine/ui/system_dialog.h"
#include "platform/clock.h"

namespace qv {

namespace {

template <size_t N>
void Terminate(char (&field)[N]) {
  field[N - 1] = 0;
}

// The live copy of a slot gets every text field terminated within itself, so
// that no reader of the game state runs past a field whatever the file held.
void TerminateTextFields(GameState& g) {
  for (auto& c : g.C) Terminate(c);
  Terminate(g.font.faceName);
  for (auto& name : g.pictureName) Terminate(name);
  Terminate(g.noteLine);
  for (auto& line : g.saveText) Terminate(line);
  for (ChoiceEntry& choice : g.choices) Terminate(choice.text);
  Terminate(g.scenarioName);
  for (CallFrame& frame : g.callStack) Terminate(frame.scenario);
  Terminate(g.bgmWaveName);
  Terminate(g.waveName);
  Terminate(g.midiName);
}

// Step 1: the slot's font, made from its values starting from the running
// font's handles. A font that cannot be made leaves the running one, and its
// record, in use.
FontRecord RemakeFont(GameState& slot) {
  const FontRecord& f = slot.font;
  char face[sizeof f.faceName];
  std::memcpy(face, f.faceName, sizeof face);
  face[sizeof face - 1] = 0;
  FontRecord made =
      ChangeMessageFont(f.pointSize, f.nominalWeight, f.charPitch, f.linePitch, face, f.reserved1, g_game.font);
  if (made.previousObject == 0) return g_game.font;
  slot.font = made;
  return made;
}

void LoadPictures() {
  for (int i = 0; i < kPictureSurfaces; ++i)
    if (g_game.pictureName[i][0] != 0) LoadPicture(g_game.pictureName[i], g_pictures[i]);
}

void RestartMusic() {
  if (g_persist.musicOn != 1) return;
  StopMidi();
  PlayMidi(InterpreterWindow(), g_game.midiName, g_game.midiState);
}

}  // namespace

int RestoreGameState(int k) {
  if (!IsSlotIndex(k)) return 0;
  RestoreGameStateFrom(Slot(k));
  return 1;
}

void RestoreGameStateFrom(GameState& slot) {
  FontRecord font = RemakeFont(slot);
  // The blinker reads the scene on the main thread: it stops before the copy.
  SetBlinkActive(0);
  std::memcpy(&g_game, &slot, sizeof g_game);
  g_game.font = font;
  TerminateTextFields(g_game);
  LoadScenario(g_game.scenarioName);
  LoadPictures();
  int32_t target = g_game.scene.composedSurface;
  if (!ComposeScene(target)) ComposeScene(kSceneSurface);
  RunTransition(kTransitionDissolve, "0", 0);
  RestartMusic();
  g_game.scriptPosition = g_game.statementStart;
}

int LoadSlot(int k) {
  if (!SlotInUse(k)) return 0;
  RestoreGameState(k);
  g_game.playTimeOrigin = platform::Now();
  return kDialogLoadedGame;
}

}  // namespace qv
