// The picture, scene and effect commands. Each reads its arguments exactly
// as the command index gives them, so the script position after it is right,
// then hands the values to the operation. Handlers that wait return 0 when
// the stop request ended the wait.
#include "engine/graphics/commands.h"

#include <cstdint>

#include "engine/core/process.h"
#include "engine/graphics/effects.h"
#include "engine/graphics/picture_commands.h"
#include "engine/graphics/scene.h"
#include "engine/graphics/transitions.h"
#include "engine/script/command.h"

namespace qv {

namespace {

// Reads count number arguments, the last one up to ")".
void ReadInts(int32_t* values, int count) {
  for (int i = 0; i < count; ++i) values[i] = i + 1 < count ? ArgInt() : ArgIntLast();
}

int IgnoredArgument() {
  char token[kTokenSize];
  ArgRawLast(token);
  return 1;
}

SceneArg ReadSceneArg(bool last) {
  char token[kTokenSize];
  return ParseSceneArg(last ? ArgRawLast(token) : ArgRaw(token));
}

int GoOn() { return g_stopRequest.load() ? 0 : 1; }

}  // namespace

int CmdGraLoad() {
  char name[kTokenSize];
  ArgText(name);
  const int32_t surface = ArgIntLast();
  return LoadIntoSurface(name, surface);
}

int CmdGraCopy() {
  int32_t v[2];
  ReadInts(v, 2);
  return CopySurface(v[0], v[1]);
}

int CmdGraCopyRect() {
  int32_t v[8];
  ReadInts(v, 8);
  return CopySurfaceRect(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], 0);
}

int CmdGraShow() {
  IgnoredArgument();
  return ShowSceneSurface();
}

int CmdGraTransition() {
  char name[kTokenSize];
  const int32_t type = ArgInt();
  ArgText(name);
  const int32_t speed = ArgIntLast();
  RunTransition(type, name, speed);
  return GoOn();
}

int CmdGraCharaParam() {
  int32_t v[3];
  ReadInts(v, 3);
  SetCharacterParam(v[0], v[1], v[2]);
  return 1;
}

int CmdGraBlend() {
  int32_t v[12];
  ReadInts(v, 12);
  return BlendSurfaces(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11]);
}

int CmdGraCompose() {
  ComposeScene(ArgIntLast());
  return 1;
}

int CmdGraCharaOff() {
  SetCharacterOff(ArgIntLast());
  return 1;
}

int CmdGraCharaSet() {
  int32_t v[3];
  for (int32_t& value : v) value = ArgInt();
  const SceneArg x = ReadSceneArg(false), y = ReadSceneArg(false), w = ReadSceneArg(false);
  const SceneArg h = ReadSceneArg(true);
  SetCharacter(v[0], v[1], v[2], x, y, w, h);
  return 1;
}

int CmdGraBgSet() {
  SetBackground(ArgIntLast());
  return 1;
}

int CmdGraRecall() {
  IgnoredArgument();
  return RecallScene();
}

int CmdGraPartOff() {
  SetPartOff(ArgIntLast());
  return 1;
}

int CmdGraPartSet() {
  const int32_t part = ArgInt();
  const int32_t source = ArgInt();
  const SceneArg x = ReadSceneArg(false), y = ReadSceneArg(false), w = ReadSceneArg(false);
  const SceneArg h = ReadSceneArg(false);
  const int32_t sourceX = ArgInt();
  const int32_t sourceY = ArgIntLast();
  SetPart(part, source, x, y, w, h, sourceX, sourceY);
  return 1;
}

int CmdGraCopyRectKey() {
  int32_t v[8];
  ReadInts(v, 8);
  return CopySurfaceRect(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], 1);
}

int CmdGraQuake() {
  int32_t v[2];
  ReadInts(v, 2);
  return ShakeScreen(v[0], v[1]);
}

int CmdGraRain() {
  int32_t v[5];
  ReadInts(v, 5);
  return RainEffect(v[0], v[1], v[2], v[3], v[4]);
}

namespace {
int ReadScrollArguments(int axis) {
  char picture[kTokenSize], endPicture[kTokenSize];
  int32_t v[5];
  ArgText(picture);
  ArgText(endPicture);
  ReadInts(v, 5);
  return ScrollPicture(axis, picture, endPicture, v[0], v[1], v[2], v[3], v[4]);
}
}  // namespace

int CmdGraScrollV() { return ReadScrollArguments(kScrollVertical); }
int CmdGraScrollH() { return ReadScrollArguments(kScrollHorizontal); }

int CmdGraRainScroll() {
  int32_t v[7];
  ReadInts(v, 7);
  return RainScrollEffect(v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
}

}  // namespace qv
