// The picture, scene and effect commands. Each reads its arguments exactly
// as the command index gives them, so the script position after it is right.
#include "engine/graphics/commands.h"

#include <cstdint>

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

}  // namespace

int CmdGraLoad() {
  char name[kTokenSize];
  ArgText(name);
  ArgIntLast();
  return 1;
}

int CmdGraCopy() {
  int32_t v[2];
  ReadInts(v, 2);
  return 1;
}

int CmdGraCopyRect() {
  int32_t v[8];
  ReadInts(v, 8);
  return 1;
}

int CmdGraShow() { return IgnoredArgument(); }

int CmdGraTransition() {
  char name[kTokenSize];
  ArgInt();
  ArgText(name);
  ArgIntLast();
  return 1;
}

int CmdGraCharaParam() {
  int32_t v[3];
  ReadInts(v, 3);
  return 1;
}

int CmdGraBlend() {
  int32_t v[12];
  ReadInts(v, 12);
  return 1;
}

int CmdGraCompose() {
  ArgIntLast();
  return 1;
}

int CmdGraCharaOff() {
  ArgIntLast();
  return 1;
}

int CmdGraCharaSet() {
  char x[kTokenSize], y[kTokenSize], w[kTokenSize], h[kTokenSize];
  int32_t v[3];
  for (int32_t& value : v) value = ArgInt();
  ArgRaw(x);
  ArgRaw(y);
  ArgRaw(w);
  ArgRawLast(h);
  return 1;
}

int CmdGraBgSet() {
  ArgIntLast();
  return 1;
}

int CmdGraRecall() { return IgnoredArgument(); }

int CmdGraPartOff() {
  ArgIntLast();
  return 1;
}

int CmdGraPartSet() {
  char x[kTokenSize], y[kTokenSize], w[kTokenSize], h[kTokenSize];
  ArgInt();
  ArgInt();
  ArgRaw(x);
  ArgRaw(y);
  ArgRaw(w);
  ArgRaw(h);
  ArgInt();
  ArgIntLast();
  return 1;
}

int CmdGraCopyRectKey() {
  int32_t v[8];
  ReadInts(v, 8);
  return 1;
}

int CmdGraQuake() {
  int32_t v[2];
  ReadInts(v, 2);
  return 1;
}

int CmdGraRain() {
  int32_t v[5];
  ReadInts(v, 5);
  return 1;
}

namespace {
int ReadScrollArguments() {
  char picture[kTokenSize], endPicture[kTokenSize];
  int32_t v[5];
  ArgText(picture);
  ArgText(endPicture);
  ReadInts(v, 5);
  return 1;
}
}  // namespace

int CmdGraScrollV() { return ReadScrollArguments(); }
int CmdGraScrollH() { return ReadScrollArguments(); }

int CmdGraRainScroll() {
  int32_t v[7];
  ReadInts(v, 7);
  return 1;
}

}  // namespace qv
