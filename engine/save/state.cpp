#include "engine/save/records.h"

#include <cstring>

namespace qv {

void MakeNewGameState(GameState* state) {
  std::memset(state, 0, sizeof *state);
  state->textX = kTextCursorX;
  state->textY = kTextCursorY;
}

namespace {
GameState NewGameState() {
  GameState state;
  MakeNewGameState(&state);
  return state;
}
}  // namespace

GameState g_game = NewGameState();
PersistentState g_persist;

}  // namespace qv
