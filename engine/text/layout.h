// Message layout: how a Shift-JIS text with inline register codes becomes
// character cells at pen positions, with the automatic line breaking and the
// speaker-name detection of the message routines. Pure functions on byte
// buffers; drawing and the reveal live in message.cpp.
#pragma once
#include <cstdint>

namespace qv {

constexpr int kTextBytes = 4096;  // a routine processes at most this many bytes
// The shown text has the room of one 4096-byte text: two bytes a cell.
constexpr int kMaxCells = kTextBytes / 2;
constexpr int kShownBytes = 2 * kTextBytes;
constexpr int kSpeakerScanLimit = 20;  // the 「 of a speaker name starts within these bytes

// Which routine lays the text out: it decides the missing-number messages.
enum TextRoutine : int {
  kRoutineLineChar = 0,
  kRoutineCharPutAnime = 1,
  kRoutineCharPutAnimeAutoRet = 2,
  kRoutineCharPutAnimeAutoRetr = 3,
};

struct TextCell {
  int32_t x, y;
  char bytes[3];  // the cell as DrawGlyph takes it, NUL-terminated
  uint8_t drawn;  // 0 for the full-width space, which only advances the pen
};

struct TextLayout {
  int32_t cellCount;
  int32_t lineCount;  // lines begun, the first included
  TextCell cells[kMaxCells];
  char shown[kShownBytes];  // the cells' bytes, explicit line breaks as LF (for the trace)
};

// Of a cell's two bytes: one of 、 。 」 ！ ？ ） 』, which stay at the end of a
// full line rather than begin the next; the full-width space, never drawn.
bool CellStaysOnLine(const char* cell);
bool IsFullWidthSpaceCell(const char* cell);

struct PenSpec {
  int x, y;             // where the first cell goes
  int charPitch;        // advance from one cell to the next
  int linePitch;        // advance from one line to the next
  int cellsPerLine;     // 0: break only where the text says so
};

// Lays text out into cells. Register codes read the live registers; a code
// without a number shows the routine's message (ErrorBox) and is dropped.
// Returns the number of cells.
int LayoutText(TextRoutine routine, const char* text, const PenSpec& pen, TextLayout* out);

// The speaker-table entry named at the start of text: the bytes before a 「
// that starts within the first 20 bytes must begin with the entry's name.
// Returns the entry's index and its name's length in *nameLength, or -1.
int DetectSpeakerName(const char* text, int* nameLength);

// The full-width decimal digits of a register value as a message shows it:
// at most nine digits (the value modulo 1,000,000,000), "０" for zero and
// every negative value. Writes NUL-terminated Shift-JIS into out (19 bytes);
// returns the number of digits.
int FullWidthDigits(int32_t value, char* out);

}  // namespace qv
