#include "engine/save/slots.h"

#include <cstdio>
#include <cstring>

#include "engine/core/errorbox.h"
#include "engine/save/persistent.h"
#include "platform/clock.h"

namespace qv {

namespace {

// A text field of a record, bounded by its size: a slot comes from the file
// and need not be terminated.
int FieldLength(const char* field, size_t size) { return static_cast<int>(strnlen(field, size)); }

// Line 1-3 of a record, copied terminated into out.
const char* LineOf(const GameState& state, int line, char (&out)[kNameSize + 1]) {
  out[0] = 0;
  if (line < 1 || line > 3) return out;
  const char* field = state.saveText[line - 1];
  int n = FieldLength(field, kNameSize);
  std::memcpy(out, field, n);
  out[n] = 0;
  return out;
}

}  // namespace

SaveTime LocalSaveTime() {
  platform::LocalTime t = platform::LocalNow();
  return SaveTime{t.year, t.month, t.dayOfWeek, t.day, t.hour, t.minute, t.second, t.millisecond};
}

bool IsSlotIndex(int k) { return k >= 0 && k < kSaveSlots; }
bool SlotInUse(int k) { return IsSlotIndex(k) && g_persist.records[k].inUse == 1; }
GameState& Slot(int k) { return g_persist.records[k]; }

void FormatSaveTime(const SaveTime& t, char* out, size_t size) {
  std::snprintf(out, size, "%d/%02d/%02d %02d:%02d", t.year, t.month, t.day, t.hour, t.minute);
}

void SlotCaption(int k, char* out, size_t size) {
  if (SlotInUse(k))
    FormatSaveTime(Slot(k).saveTime, out, size);
  else
    std::snprintf(out, size, "NO DATA");
}

const char* DescriptionLine(const GameState& state, int line) {
  static thread_local char copy[3][kNameSize + 1];
  if (line < 1 || line > 3) return "";
  return LineOf(state, line, copy[line - 1]);
}

const char* SlotLine(int k, int line) {
  if (!SlotInUse(k) || line < 1 || line > 3) return "";
  return DescriptionLine(Slot(k), line);
}

void DescriptionHeader(const GameState& state, char* out, size_t size) {
  const GameState& s = state;
  std::snprintf(out, size, "%.*s   %.*s", FieldLength(s.saveText[0], kNameSize), s.saveText[0],
                FieldLength(s.saveText[2], kNameSize), s.saveText[2]);
}

int SaveIntoSlot(int k) {
  if (!IsSlotIndex(k)) return 0;
  GameState& slot = Slot(k);
  std::memcpy(&slot, &g_game, sizeof slot);
  slot.saveTime = LocalSaveTime();
  slot.inUse = 1;
  return WritePersistentState();
}

void DeleteSlot(int k) {
  if (IsSlotIndex(k)) Slot(k).inUse = 0;
}

void OverwriteQuestion(int k, char* out, size_t size) {
  std::snprintf(out, size, J("%d番目には以前のセーブデータが存在します\n上書きしますか？"), k + 1);
}

void DeleteQuestion(int k, char* out, size_t size) {
  if (!IsSlotIndex(k)) {
    if (size) out[0] = 0;
    return;
  }
  const GameState& s = Slot(k);
  char when[64];
  FormatSaveTime(s.saveTime, when, sizeof when);
  std::snprintf(out, size, J("%.*s\n%.*s　　%.*s\n%s\n%d番目のデータを削除します\nよろしいですか？"),
                FieldLength(s.saveText[1], kNameSize), s.saveText[1], FieldLength(s.saveText[0], kNameSize),
                s.saveText[0], FieldLength(s.saveText[2], kNameSize), s.saveText[2], when, k + 1);
}

}  // namespace qv
