#include "engine/text/message.h"

#include "engine/script/registers.h"
#include "engine/shell/shell.h"
#include "platform/trace.h"

namespace qv {

namespace {

char g_messageSpeaker[256];

int TraceMessage(const char* text, int x, int y) {
  if (g_stopRequest.load()) return 0;
  platform::TraceEvent("text").Sjis("text", text).Sjis("speaker", g_messageSpeaker).Int("x", x).Int("y", y);
  return 1;
}

}  // namespace

void SetMessageSpeaker(const char* name) { CopyTextField(g_messageSpeaker, sizeof g_messageSpeaker, name); }

int LineChar(Surface, int x, int y, uint32_t colorRef, const char* text) {
  platform::TraceEvent("linechar").Sjis("text", text).Int("x", x).Int("y", y).Int("colour", colorRef);
  return 1;
}

int CharPutAnime(Surface, int x, int y, uint32_t, const char* text) { return TraceMessage(text, x, y); }

int CharPutAnimeAutoRet(Surface, int x, int y, uint32_t, const char* text, int) {
  return TraceMessage(text, x, y);
}

}  // namespace qv
