// The text and message-window commands: the window flag, the message font,
// the start of the next message, and free text on any picture surface.
#include "engine/text/commands.h"

#include <cstring>

#include "engine/core/errorbox.h"
#include "engine/graphics/surface.h"
#include "engine/save/records.h"
#include "engine/script/command.h"
#include "engine/text/font.h"
#include "engine/text/message.h"

namespace qv {

namespace {

uint32_t ColorRef(int32_t red, int32_t green, int32_t blue) {
  return static_cast<uint32_t>(red & 0xFF) | static_cast<uint32_t>(green & 0xFF) << 8 |
         static_cast<uint32_t>(blue & 0xFF) << 16;
}

// Reads the seven arguments of commands 22 and 23 and draws the text.
int DrawFreeText() {
  int32_t surface = ArgInt();
  int32_t x = ArgInt(), y = ArgInt();
  int32_t red = ArgInt(), green = ArgInt(), blue = ArgInt();
  char text[kTokenSize];
  ArgTextLast(text);
  // Only the picture surfaces can take text; any other number draws nothing.
  if (surface < 0 || surface >= kPictureSurfaces) return 1;
  LineChar(g_pictures[surface], x, y, ColorRef(red, green, blue), text);
  return 1;
}

}  // namespace

int CmdGraMsgWindowFlg() {
  int32_t flag = ArgIntLast();
  if (flag != 0 && flag != 1) ErrorBox(J("GraMsgWindowFlg命令の引数記述が間違っています"));
  g_game.messageWindowShown = flag == 1 ? 1 : 0;
  return 1;
}

int CmdCharFontSet() {
  char ignored[kTokenSize];
  for (int i = 0; i < 4; ++i) ArgRaw(ignored);
  ArgRawLast(ignored);
  char face[sizeof g_game.font.faceName];
  std::memcpy(face, g_game.font.faceName, sizeof face);
  face[sizeof face - 1] = 0;
  g_game.font = ChangeMessageFont(14, 500, 18, 24, face, 100, g_game.font);
  return 1;
}

int CmdMsgPosSet() {
  int32_t x = ArgInt();
  int32_t y = ArgIntLast();
  g_game.textX = x;
  g_game.textY = y;
  return 1;
}

int CmdLineChar() { return DrawFreeText(); }

int CmdLineChar2() {
  int32_t mode = g_game.font.renderingMode;
  g_game.font.renderingMode = 0;
  int result = DrawFreeText();
  g_game.font.renderingMode = mode;
  return result;
}

}  // namespace qv
