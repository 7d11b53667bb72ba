#include "engine/save/records.h"

namespace qv {

GameState g_game;
PersistentState g_persist;

}  // namespace qv
