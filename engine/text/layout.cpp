#include "engine/text/layout.h"

#include <cstring>

#include "engine/core/errorbox.h"
#include "engine/core/process.h"
#include "engine/core/product.h"
#include "engine/save/records.h"

namespace qv {

namespace {

constexpr int kNumberFieldBytes = 4;

bool IsLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// The seven characters that stay on a full line: 、 。 」 ！ ？ ） 』
bool StaysOnLine(const unsigned char* cell) {
  if (cell[0] != 0x81) return false;
  switch (cell[1]) {
    case 0x41: case 0x42: case 0x76: case 0x49: case 0x48: case 0x6A: case 0x78: return true;
    default: return false;
  }
}

bool IsFullWidthSpace(const char* cell) {
  return static_cast<unsigned char>(cell[0]) == 0x81 && static_cast<unsigned char>(cell[1]) == 0x40;
}

enum RegisterCode { kCodeGlobal, kCodeLocal, kCodeString, kCodeNone };

RegisterCode CodeOf(char letter) {
  switch (letter) {
    case 'G': case 'g': return kCodeGlobal;
    case 'I': case 'i': return kCodeLocal;
    case 'C': case 'c': return kCodeString;
    default: return kCodeNone;
  }
}

// The missing-number messages, by routine and code, as each routine has always said them.
const char* MissingNumberMessage(TextRoutine routine, RegisterCode code) {
  static const char* const kTable[4][3] = {
      {"LineChar命令内の数値レジスタ表示のレジスタ番号が指定されていません",
       "LineChar命令内の数値レジスタ表示のレジスタ番号が指定されていません",
       "LineChar命令内の文字列レジスタ表示のレジスタ番号が指定されていません"},
      {"CharPutAnime命令内の数値レジスタ表示のレジスタ番号が指定されていません",
       "LineChar命令内の数値レジスタ表示のレジスタ番号が指定されていません",
       "LineChar命令内の文字列レジスタ表示のレジスタ番号が指定されていません"},
      {"CharPutAnimeAutoRet命令内の数値レジスタ表示のレジスタ番号が指定されていません",
       "CharPutAnimeAutoRetr命令内の数値レジスタ表示のレジスタ番号が指定されていません",
       "LineChar命令内の文字列レジスタ表示のレジスタ番号が指定されていません"},
      {"CharPutAnimeAutoRet命令内の数値レジスタ表示のレジスタ番号が指定されていません",
       "CharPutAnimeAutoRetr命令内の数値レジスタ表示のレジスタ番号が指定されていません",
       "LineChar命令内の文字列レジスタ表示のレジスタ番号が指定されていません"},
  };
  return kTable[routine][code];
}

// An inline code at "@": its letter, and the number field after it.
struct InlineRef {
  RegisterCode code;
  bool hasNumber;  // false: the field is empty and the code is dropped
  int number;      // the field's leading digits
  int length;      // bytes from the "@" to the end of the field
};

InlineRef ReadInlineCode(const unsigned char* p, int room) {
  InlineRef ref{room >= 2 ? CodeOf(static_cast<char>(p[1])) : kCodeNone, false, 0, 1};
  if (ref.code == kCodeNone) return ref;
  int field = 2, end = field;
  while (end < room && end - field < kNumberFieldBytes && p[end] != 0 && p[end] != '@' && !IsLead(p[end])) ++end;
  ref.length = end;
  ref.hasNumber = end > field;
  for (int i = field; i < end && p[i] >= '0' && p[i] <= '9'; ++i) ref.number = ref.number * 10 + (p[i] - '0');
  return ref;
}

// A string register's text and length; an empty text past the registers.
const unsigned char* StringRegisterText(int number, int* length) {
  static const unsigned char kNone[1] = {0};
  if (number >= kStringRegisters) {
    *length = 0;
    return kNone;
  }
  *length = static_cast<int>(strnlen(g_game.C[number], kStringRegisterSize));
  return reinterpret_cast<const unsigned char*>(g_game.C[number]);
}

bool CellStays(const unsigned char* p, int room) { return room >= 2 && StaysOnLine(p); }

// Whether the first cell the text at p lays out is one that stays on a full
// line. Codes are looked through as layout takes them: a dropped "@" or code
// lays out nothing, a string register lays out its own first cell (or
// nothing, when empty), a number register a digit, which never stays.
bool NextCellStays(const unsigned char* p, int room) {
  while (room > 0 && p[0] == '@') {
    InlineRef ref = ReadInlineCode(p, room);
    if (ref.code != kCodeNone && ref.hasNumber) {
      if (ref.code != kCodeString) return false;
      int length = 0;
      const unsigned char* reg = StringRegisterText(ref.number, &length);
      if (length > 0) return CellStays(reg, length);
    }
    p += ref.length;
    room -= ref.length;
  }
  return room > 0 && CellStays(p, room);
}

int32_t IntRegisterValue(RegisterCode code, int number) {
  if (code == kCodeGlobal) return number < kGlobalRegisters ? g_persist.G[number] : 0;
  return number < kLocalRegisters ? g_game.I[number] : 0;
}

// The pen and the output while one text is laid out.
class Layouter {
 public:
  Layouter(TextRoutine routine, const PenSpec& pen, TextLayout* out) : routine_(routine), spec_(pen), out_(out) {
    out_->cellCount = 0;
    out_->lineCount = 1;
    out_->shown[0] = 0;
    x_ = pen.x;
    y_ = pen.y;
  }

  void Run(const unsigned char* text) {
    int pos = 0;
    while (pos < kTextBytes && text[pos] != 0 && !Full()) {
      unsigned char c = text[pos];
      if (c == '\r' || c == '\n') {
        ExplicitBreak();
        pos += LineBreakBytes(text + pos, kTextBytes - pos);
      } else if (c == '@') {
        pos = InlineCode(text, pos);
      } else {
        int n = CellBytes(text + pos, kTextBytes - pos);
        if (n == 0) break;  // a cell cut by the end of the text
        OrdinaryCell(text + pos, n, [&] { return NextCellStays(text + pos + n, kTextBytes - pos - n); });
        pos += n;
      }
    }
  }

 private:
  bool Full() const { return out_->cellCount >= kMaxCells; }

  // A CR LF pair is one line break; so is a lone CR or LF (its neighbour is text).
  static int LineBreakBytes(const unsigned char* p, int room) {
    return room >= 2 && p[0] == '\r' && p[1] == '\n' ? 2 : 1;
  }

  // Two bytes a cell; one when the text ends after the first.
  static int CellBytes(const unsigned char* p, int room) {
    if (room >= 2 && p[1] != 0) return 2;
    if (room >= 2 || !IsLead(p[0])) return 1;
    return 0;
  }

  int InlineCode(const unsigned char* text, int pos) {
    InlineRef ref = ReadInlineCode(text + pos, kTextBytes - pos);
    if (ref.code == kCodeNone) return pos + ref.length;  // a lone "@" is dropped
    if (!ref.hasNumber) {
      ErrorBox(J(MissingNumberMessage(routine_, ref.code)));
      return pos + ref.length;
    }
    int end = pos + ref.length;
    if (ref.code == kCodeString)
      StringRegisterCells(ref.number, text + end, kTextBytes - end);
    else
      DigitCells(IntRegisterValue(ref.code, ref.number));
    return end;
  }

  // Register text is laid out as plain cells; past its last cell, the next
  // cell is whatever the text after the reference lays out first.
  void StringRegisterCells(int number, const unsigned char* after, int afterRoom) {
    int len = 0;
    const unsigned char* reg = StringRegisterText(number, &len);
    int pos = 0;
    while (pos < len && !Full()) {
      if (reg[pos] == '\r' || reg[pos] == '\n') {
        ExplicitBreak();
        pos += LineBreakBytes(reg + pos, len - pos);
        continue;
      }
      int n = CellBytes(reg + pos, len - pos);
      if (n == 0) break;
      OrdinaryCell(reg + pos, n, [&] {
        return pos + n < len ? CellStays(reg + pos + n, len - pos - n) : NextCellStays(after, afterRoom);
      });
      pos += n;
    }
  }

  void DigitCells(int32_t value) {
    char digits[19];
    int n = FullWidthDigits(value, digits);
    for (int i = 0; i < n && !Full(); ++i) {
      Emit(reinterpret_cast<const unsigned char*>(digits + 2 * i), 2);
      if (spec_.cellsPerLine > 0 && count_ == spec_.cellsPerLine) Break();
    }
  }

  // One cell of text; a full line breaks after it unless the next cell stays.
  template <class NextStays>
  void OrdinaryCell(const unsigned char* cell, int n, NextStays nextStays) {
    Emit(cell, n);
    if (spec_.cellsPerLine <= 0 || count_ < spec_.cellsPerLine) return;
    if (nextStays()) return;
    Break();
  }

  void Emit(const unsigned char* cell, int n) {
    TextCell& c = out_->cells[out_->cellCount++];
    c.x = x_;
    c.y = y_;
    c.bytes[0] = static_cast<char>(cell[0]);
    c.bytes[1] = n == 2 ? static_cast<char>(cell[1]) : 0;
    c.bytes[2] = 0;
    c.drawn = IsFullWidthSpace(c.bytes) ? 0 : 1;
    AppendShown(c.bytes);
    x_ += spec_.charPitch;
    ++count_;
  }

  void ExplicitBreak() {
    AppendShown("\n");
    Break();
  }

  void Break() {
    x_ = spec_.x;
    y_ += spec_.linePitch;
    count_ = 0;
    ++out_->lineCount;
  }

  void AppendShown(const char* bytes) {
    size_t add = std::strlen(bytes);
    if (shownLength_ + add >= static_cast<size_t>(kShownBytes)) return;
    std::memcpy(out_->shown + shownLength_, bytes, add + 1);
    shownLength_ += add;
  }

  TextRoutine routine_;
  PenSpec spec_;
  TextLayout* out_;
  int x_ = 0, y_ = 0;
  int count_ = 0;  // cells on the current line
  size_t shownLength_ = 0;
};

}  // namespace

bool CellStaysOnLine(const char* cell) { return StaysOnLine(reinterpret_cast<const unsigned char*>(cell)); }
bool IsFullWidthSpaceCell(const char* cell) { return IsFullWidthSpace(cell); }

int LayoutText(TextRoutine routine, const char* text, const PenSpec& pen, TextLayout* out) {
  Layouter layouter(routine, pen, out);
  layouter.Run(reinterpret_cast<const unsigned char*>(text));
  return out->cellCount;
}

int DetectSpeakerName(const char* text, int* nameLength) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  int bracket = -1;
  for (int i = 0; i < kSpeakerScanLimit && p[i] != 0;) {
    if (!IsLead(p[i])) {
      ++i;
      continue;
    }
    if (p[i] == 0x81 && p[i + 1] == 0x75) {  // 「
      bracket = i;
      break;
    }
    if (p[i + 1] == 0) break;
    i += 2;
  }
  if (bracket <= 0) return -1;
  for (int e = 0; e < kSpeakers; ++e) {
    int n = static_cast<int>(strnlen(g_speakers[e].name, sizeof g_speakers[e].name));
    if (n > 0 && n <= bracket && std::memcmp(g_speakers[e].name, text, n) == 0) {
      *nameLength = n;
      return e;
    }
  }
  return -1;
}

int FullWidthDigits(int32_t value, char* out) {
  int32_t v = value <= 0 ? 0 : value % 1000000000;
  char reversed[9];
  int n = 0;
  do {
    reversed[n++] = static_cast<char>(v % 10);
    v /= 10;
  } while (v > 0);
  for (int i = 0; i < n; ++i) {
    out[2 * i] = static_cast<char>(0x82);  // ０ is 0x82 0x4F, ９ is 0x82 0x58
    out[2 * i + 1] = static_cast<char>(0x4F + reversed[n - 1 - i]);
  }
  out[2 * n] = 0;
  return n;
}

}  // namespace qv
