#include "engine/script/statements.h"

#include <cstring>

#include "engine/core/input.h"
#include "engine/core/process.h"
#include "engine/core/product.h"
#include "engine/core/window_messages.h"
#include "engine/graphics/gdi.h"
#include "engine/graphics/surface.h"
#include "engine/media/sound.h"
#include "engine/save/records.h"
#include "engine/script/command.h"
#include "engine/script/interpreter.h"
#include "engine/script/registers.h"
#include "engine/script/scenario.h"
#include "engine/script/tokenizer.h"
#include "engine/text/message.h"
#include "engine/ui/message_wait.h"
#include "platform/window.h"

namespace qv {

namespace {

constexpr int kPlateX = 108, kPlateY = 413, kPlateWidth = 200, kPlateHeight = 40;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr int kCellsPerLine = 24;
// A speaker name is taken only when its 「 starts within this many bytes.
constexpr int kSpeakerScanBytes = 20;
constexpr int kSpeakerEntryNameSize = sizeof(SpeakerEntry::name);

int32_t& Position() { return g_game.scriptPosition; }

unsigned char ByteAt(int32_t p) {
  return p >= 0 && p <= kScriptAreaSize ? static_cast<unsigned char>(g_scriptArea[p]) : 0;
}

Surface& Display() { return g_pictures[kDisplaySurface]; }

void PresentScreen() { Present(0, 0, 800, 600, Display(), 0, 0); }

// Copies the scene surface over the display surface and shows it.
void RestoreScreen() {
  BitBlt(Display().dc, 0, 0, 800, 600, g_pictures[kSceneSurface].dc, 0, 0);
  PresentScreen();
}

void ShowNamePlate(const char* name, uint32_t colorRef) {
  LineChar(Display(), kPlateX, kPlateY, colorRef, name);
  Present(kPlateX, kPlateY, kPlateWidth, kPlateHeight, Display(), kPlateX, kPlateY);
}

uint32_t ColorRef(const SpeakerEntry& e) {
  return static_cast<uint32_t>(e.red & 0xFF) | static_cast<uint32_t>(e.green & 0xFF) << 8 |
         static_cast<uint32_t>(e.blue & 0xFF) << 16;
}

// The byte count before a 「 that starts within the first 20 bytes, or -1.
// The walk steps over whole Shift-JIS characters.
int ScanSpeakerName(int32_t from) {
  for (int i = 0; i < kSpeakerScanBytes;) {
    unsigned char c = ByteAt(from + i);
    if (!IsLeadByte(c)) {
      ++i;
      continue;
    }
    if (c == 0x81 && ByteAt(from + i + 1) == 0x75) return i;
    i += 2;
  }
  return -1;
}

// The first table entry whose name begins the scanned bytes.
const SpeakerEntry* MatchSpeaker(const char* scanned, int length) {
  for (const SpeakerEntry& e : g_speakers) {
    int n = static_cast<int>(strnlen(e.name, kSpeakerEntryNameSize));
    if (n > 0 && n <= length && std::memcmp(e.name, scanned, n) == 0) return &e;
  }
  return nullptr;
}

int32_t* ReadFlag(int32_t message) {
  return message >= 0 && message < kReadFlags ? &g_persist.readFlags[message] : nullptr;
}

// After the text is shown: the wait, the read flag and the voice stop.
int WaitForReader(const char* numberToken) {
  int32_t message = ScriptAtoi(numberToken);
  int32_t* flag = ReadFlag(message);
  int skipAllowed = (flag && *flag != 0) || g_persist.skipUnread != 0 ? 1 : 0;
  SetWaitMessageNumber(message);
  if (!MessageWait(InterpreterWindow(), skipAllowed)) return 0;
  if (flag) *flag = 1;
  PlaySoundClip("0", 3);
  return 1;
}

}  // namespace

int SpeakerMessageStatement() {
  int32_t& p = Position();
  // A message written right after a sound line's "," keeps that line as the resume point.
  if (ByteAt(p - 1) != ',') g_game.statementStart = p;
  RestoreScreen();
  ++p;
  char number[kTokenSize], text[kTokenSize];
  ScriptToken(number, '"', '\'', 0);
  int32_t textStart = p;
  int scanned = ScanSpeakerName(textStart);
  const SpeakerEntry* speaker = scanned > 0 ? MatchSpeaker(g_scriptArea + textStart, scanned) : nullptr;
  g_pendingSpeaker[0] = 0;
  if (speaker) {
    int n = static_cast<int>(strnlen(speaker->name, kSpeakerEntryNameSize));
    std::memcpy(g_pendingSpeaker, speaker->name, n);
    g_pendingSpeaker[n] = 0;
    p = textStart + n;
    ShowNamePlate(g_pendingSpeaker, ColorRef(*speaker));
  }
  SetMessageSpeaker(g_pendingSpeaker);
  g_pendingSpeaker[0] = 0;
  ScriptToken(text, '"', '\'', 0);
  if (!CharPutAnimeAutoRet(Display(), g_game.textX, g_game.textY, kWhite, text, kCellsPerLine)) return 0;
  PresentScreen();
  return WaitForReader(number);
}

int MessageStatement() {
  int32_t& p = Position();
  int32_t start = p++;
  char number[kTokenSize], text[kTokenSize];
  ScriptToken(number, '"', '\'', 0);
  ScriptToken(text, '"', '\'', 0);
  RestoreScreen();
  // A pending voice line stays the resume point so that voice and message replay together.
  if (g_pendingSpeaker[0] != 0) {
    ShowNamePlate(g_pendingSpeaker, kWhite);
  } else {
    g_game.statementStart = start;
  }
  SetMessageSpeaker(g_pendingSpeaker);
  g_pendingSpeaker[0] = 0;
  if (!CharPutAnime(Display(), g_game.textX, g_game.textY, kWhite, text)) return 0;
  PresentScreen();
  return WaitForReader(number);
}

int VoiceLineStatement() {
  int32_t& p = Position();
  g_game.statementStart = p++;
  char name[kTokenSize], voice[kTokenSize];
  int stop = ScriptToken(name, '\r', '\n', '=');
  CopyTextField(g_pendingSpeaker, kSpeakerNameSize, name);
  if (stop != 3) return 1;
  ScriptToken(voice, '\r', '\n', '=');
  const char* sound = ResolveStringArg(voice);
  SetMessageVoice(sound);
  if (IsKeyDown(platform::kVkControl)) return 1;
  PlaySoundClip(sound, 1);
  return 1;
}

void NoteLineStatement() {
  ++Position();
  char text[kTokenSize];
  ScriptToken(text, '\r', '\n', 0);
  CopyTextField(g_game.noteLine, kNameSize, ResolveStringArg(text));
}

void EndStatement() {
  g_scriptArea[Position()] = 0;
  // Once shutdown has begun the main thread waits for this thread and no
  // longer takes messages: the window is going away anyway.
  if (g_stopRequest.load() == 0) SendMainWindowMessage(platform::kMsgDestroy, 0, 0);
}

int JumpStatement() {
  int32_t& p = Position();
  g_game.statementStart = p++;
  char label[kTokenSize];
  ScriptToken(label, '\n', '\r', 0);
  int32_t target = 0;
  if (FindLabel(ResolveStringArg(label), &target)) p = target;
  return 1;
}

int SoundLineStatement() {
  g_game.statementStart = Position();
  char name[kTokenSize];
  ScriptToken(name, ',', 0, 0);
  PlaySoundClip(ResolveStringArg(name), 1);
  return 1;
}

}  // namespace qv
