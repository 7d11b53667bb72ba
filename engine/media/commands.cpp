// The sound and music commands of the script language (the movie command
// is in movie.cpp).
#include "engine/media/commands.h"

#include "engine/core/errorbox.h"
#include "engine/core/process.h"
#include "engine/media/midi.h"
#include "engine/media/music.h"
#include "engine/media/sound.h"
#include "engine/save/persistent.h"
#include "engine/save/records.h"
#include "engine/script/arguments.h"
#include "engine/script/command.h"
#include "engine/script/registers.h"

namespace qv {

namespace {

bool MusicOn() { return g_persist.musicOn == 1; }

void Record(char* field, size_t size, int32_t* state, const char* name, int32_t value) {
  CopyTextField(field, size, name);
  *state = value;
}

// Commands 32, 34, 36: the one argument must be a local register.
int StorePlayTime(int (*get)(uint32_t, int32_t*), const char* errorText) {
  char token[kTokenSize];
  RegisterRef r = ParseIntRegister(ArgRawLast(token));
  if (r.kind != RegisterKind::kLocal) {
    ErrorBox(errorText);
    return 1;
  }
  int32_t seconds = 0;
  get(kMainWindow, &seconds);
  WriteIntRegister(r, seconds);
  return 1;
}

void MidiRequest(const char* name, int state) { PlayMidi(kMainWindow, name, state); }
void WaveRequest(const char* name, int state) { RequestBgmWave(kMainWindow, name, state); }

// Commands 33 and 35: modes 0 and 1 play as states first and first + 1 when
// music is on; mode 2 stops (state first + 2) whether music is on or not.
// The request is recorded either way.
int PlayNamedMusic(char* field, size_t size, int32_t* state, int first, void (*request)(const char*, int),
                   const char* errorText) {
  char name[kTokenSize];
  ArgText(name);
  const int32_t mode = ArgIntLast();
  if (mode < 0 || mode > 2) {
    ErrorBox(errorText);
    return 1;
  }
  if (mode == 2) {
    request("0", first + 2);
    Record(field, size, state, "", first + 2);
  } else {
    if (MusicOn()) request(name, first + mode);
    Record(field, size, state, name, first + mode);
  }
  return 1;
}

}  // namespace

int CmdPlayWave() {
  char name[kTokenSize];
  ArgText(name);
  const int32_t mode = ArgIntLast();
  GameState& g = g_game;
  switch (mode) {
    case 0: PlaySoundClip(name, 1); Record(g.waveName, sizeof g.waveName, &g.waveState, name, 0); break;
    case 1: PlaySoundClip(name, 2); Record(g.waveName, sizeof g.waveName, &g.waveState, name, 1); break;
    case 2: PlaySoundClip(name, 3); Record(g.waveName, sizeof g.waveName, &g.waveState, "", 2); break;
    default: ErrorBox(J("Ｗａｖｅ再生形式エラー")); break;
  }
  return 1;
}

int CmdPlayCD() {
  const int32_t track = ArgInt();
  const int32_t mode = ArgIntLast();
  if (mode < 0 || mode > 2) {
    ErrorBox(J("ＣＤ再生形式エラー"));
    return 1;
  }
  if (MusicOn()) RequestCdAudio(kMainWindow, track, mode + 1);
  g_game.cdTrack = mode == 2 ? 0 : track;
  g_game.cdState = mode + 1;
  return 1;
}

int CmdPlayTimeGetCD() { return StorePlayTime(GetCdPlayTime, J("PlayTimeGetCD命令の第１引数が不正です")); }

int CmdPlayMIDI() {
  return PlayNamedMusic(g_game.midiName, sizeof g_game.midiName, &g_game.midiState, 4, MidiRequest,
                        J("ＭＩＤＩ再生形式エラー"));
}

int CmdPlayTimeGetMIDI() { return StorePlayTime(GetMidiPlayTime, J("PlayTimeGetMIDI命令の第１引数が不正です")); }

int CmdPlayBGMWAVE() {
  return PlayNamedMusic(g_game.bgmWaveName, sizeof g_game.bgmWaveName, &g_game.bgmWaveState, 7, WaveRequest,
                        J("ＢＧＭＷＡＶＥ再生形式エラー"));
}

int CmdPlayTimeGetBGMWAVE() {
  return StorePlayTime(GetBgmWavePlayTime, J("PlayTimeGetBGMWAVE命令の第１引数が不正です"));
}

}  // namespace qv
