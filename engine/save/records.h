// The records that the save file stores whole. Their layout is the file
// format: every size and offset below is fixed, so that files written by the
// original program load here and ours load there. Handles are 32-bit ids.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/save/scene_state.h"

namespace qv {

constexpr int kLocalRegisters = 1001;
constexpr int kGlobalRegisters = 1001;
constexpr int kStringRegisters = 101;
constexpr int kStringRegisterSize = 128;
constexpr int kPictureSurfaces = 18;
constexpr int kNameSize = 255;
constexpr int kScenarioNameSize = 256;
constexpr int kCallStackDepth = 32;
constexpr int kChoiceEntries = 10;
constexpr int kReadFlags = 50000;
constexpr int kGameStateRecords = 31;
constexpr int kSaveSlots = 12;

struct SaveTime {
  uint16_t year, month, dayOfWeek, day, hour, minute, second, millisecond;
};

// The message font as the game state keeps it.
struct FontRecord {
  uint32_t textDc;         // id of the device context the font is selected into
  int32_t reserved0;       // carried along unchanged
  double scale;            // display pixels per logical inch / 96
  int32_t nominalWeight;   // stored only
  int32_t pointSize;
  int32_t descent;         // of the text DC's font before the first message font
  int32_t charPitch;       // advance from one cell to the next
  int32_t linePitch;       // advance from one line to the next
  int32_t cellHeight;      // point size * 1.2, truncated
  char faceName[100];      // Shift-JIS
  uint32_t previousObject; // 0: no font was created
  int32_t renderingMode;
  int32_t reserved1;       // stored only (100)
};
static_assert(sizeof(FontRecord) == 152);
static_assert(offsetof(FontRecord, scale) == 8);
static_assert(offsetof(FontRecord, cellHeight) == 36);
static_assert(offsetof(FontRecord, faceName) == 40);
static_assert(offsetof(FontRecord, previousObject) == 140);
static_assert(offsetof(FontRecord, reserved1) == 148);

struct ChoiceEntry {
  int32_t values[12];
  char text[64];
  int32_t defined;
};
static_assert(sizeof(ChoiceEntry) == 116);

struct CallFrame {
  int32_t returnPosition;
  char scenario[kScenarioNameSize];
};

// The running game: one live copy, and one copy in each save slot.
struct GameState {
  SaveTime saveTime;                                         // 0
  uint32_t playTimeOrigin;                                   // 16
  int32_t playTimeCompanion;                                 // 20
  int32_t I[kLocalRegisters];                                // 24
  char C[kStringRegisters][kStringRegisterSize];             // 4028
  int32_t textX, textY;                                      // 16956
  uint8_t reserved16964[20];                                 // 16964
  FontRecord font;                                           // 16984
  char pictureName[kPictureSurfaces][kNameSize];             // 17136
  uint8_t reserved21726[2];                                  // 21726
  int32_t backgroundSurface;                                 // 21728
  char noteLine[kNameSize];                                  // 21732
  char saveText[3][kNameSize];                               // 21987
  uint8_t saveValue[2];                                      // 22752
  uint8_t reserved22754[2];                                  // 22754
  ChoiceEntry choices[kChoiceEntries];                       // 22756
  SceneState scene;                                          // 23916: characters, parts, blinking
  int32_t scriptPosition;                                    // 25704
  int32_t statementStart;                                    // 25708
  char scenarioName[kScenarioNameSize];                      // 25712
  int32_t callDepth;                                         // 25968
  CallFrame callStack[kCallStackDepth];                      // 25972
  char bgmWaveName[256];                                     // 34292
  int32_t bgmWaveState;                                      // 34548
  char waveName[256];                                        // 34552
  int32_t waveState;                                         // 34808
  int32_t cdTrack;                                           // 34812
  int32_t cdState;                                           // 34816
  char midiName[256];                                        // 34820
  int32_t midiState;                                         // 35076
  int32_t messageWindowShown;                                // 35080
  int32_t inUse;                                             // 35084
};
static_assert(sizeof(GameState) == 35088);
static_assert(offsetof(GameState, playTimeOrigin) == 16);
static_assert(offsetof(GameState, I) == 24);
static_assert(offsetof(GameState, C) == 4028);
static_assert(offsetof(GameState, textX) == 16956);
static_assert(offsetof(GameState, textY) == 16960);
static_assert(offsetof(GameState, font) == 16984);
static_assert(offsetof(GameState, pictureName) == 17136);
static_assert(offsetof(GameState, backgroundSurface) == 21728);
static_assert(offsetof(GameState, noteLine) == 21732);
static_assert(offsetof(GameState, saveText) == 21987);
static_assert(offsetof(GameState, saveValue) == 22752);
static_assert(offsetof(GameState, choices) == 22756);
static_assert(offsetof(GameState, scene) == kSceneStateOffset);
static_assert(offsetof(GameState, scriptPosition) == 25704);
static_assert(offsetof(GameState, statementStart) == 25708);
static_assert(offsetof(GameState, scenarioName) == 25712);
static_assert(offsetof(GameState, callDepth) == 25968);
static_assert(offsetof(GameState, bgmWaveName) == 34292);
static_assert(offsetof(GameState, bgmWaveState) == 34548);
static_assert(offsetof(GameState, waveName) == 34552);
static_assert(offsetof(GameState, waveState) == 34808);
static_assert(offsetof(GameState, cdTrack) == 34812);
static_assert(offsetof(GameState, cdState) == 34816);
static_assert(offsetof(GameState, midiName) == 34820);
static_assert(offsetof(GameState, midiState) == 35076);
static_assert(offsetof(GameState, messageWindowShown) == 35080);
static_assert(offsetof(GameState, inUse) == 35084);

// Everything that survives a restart.
struct PersistentState {
  int32_t G[kGlobalRegisters];        // 0
  int32_t checkValue;                 // 4004
  int32_t messageSpeed;               // 4008: 100 normal, 50 fast, 0 instant
  int32_t skipUnread;                 // 4012
  int32_t effectQuality;              // 4016: 0 fine, 1 normal, 2 none
  int32_t musicOn;                    // 4020
  int32_t reserved4024[8];            // 4024
  int32_t reserved4056[3];            // 4056
  int32_t displayMode;                // 4068: 1 window, 0 full screen
  int32_t voiceOn;                    // 4072
  int32_t reserved4076;               // 4076
  int32_t reserved4080;               // 4080
  int32_t skipPastChoices;            // 4084
  int32_t readFlags[kReadFlags];      // 4088
  int32_t reserved204088;             // 204088
  int32_t reserved204092;             // 204092
  GameState records[kGameStateRecords];  // 204096: 0-11 are the save slots
  int32_t reserved1291824;            // 1291824
  int32_t reserved1291828;            // 1291828
};
static_assert(sizeof(PersistentState) == 1291832);
static_assert(offsetof(PersistentState, checkValue) == 4004);
static_assert(offsetof(PersistentState, messageSpeed) == 4008);
static_assert(offsetof(PersistentState, skipUnread) == 4012);
static_assert(offsetof(PersistentState, effectQuality) == 4016);
static_assert(offsetof(PersistentState, musicOn) == 4020);
static_assert(offsetof(PersistentState, displayMode) == 4068);
static_assert(offsetof(PersistentState, voiceOn) == 4072);
static_assert(offsetof(PersistentState, skipPastChoices) == 4084);
static_assert(offsetof(PersistentState, readFlags) == 4088);
static_assert(offsetof(PersistentState, records) == 204096);
static_assert(offsetof(PersistentState, reserved1291824) == 1291824);

// Where every message starts unless command 21 moves the next one.
constexpr int32_t kTextCursorX = 118, kTextCursorY = 440;

// The state a new game starts from: all zero, the text cursor at its start.
void MakeNewGameState(GameState* state);

// The live game state and the persistent block, process-wide. The live state
// starts as MakeNewGameState makes it; a restored slot brings its own.
extern GameState g_game;
extern PersistentState g_persist;

}  // namespace qv
