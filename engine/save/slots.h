// The twelve save slots: the first twelve game-state records of the
// persistent block. Saving copies the live game state into one and writes the
// file; deleting only marks it free in memory. Restoring (which rebuilds the
// screen) lives with the dialogs, above the drawing code.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/save/records.h"

namespace qv {

constexpr int kSlotTextSize = 1024;  // room for any caption, header or question below

bool IsSlotIndex(int k);  // 0-11 (slot k + 1 to the player)
bool SlotInUse(int k);
GameState& Slot(int k);  // k must be a slot index

SaveTime LocalSaveTime();  // now, as a slot records its save time

// "%d/%02d/%02d %02d:%02d": year, month, day, hour, minute.
void FormatSaveTime(const SaveTime& t, char* out, size_t size);
// The slot's radio caption: its save time, or "NO DATA" when free.
void SlotCaption(int k, char* out, size_t size);
// Description line 1-3 of a slot in use, "" for a free slot; always terminated
// within the field, whatever the slot holds.
const char* SlotLine(int k, int line);
// The same line of any record (the live game state: the save dialog's header).
const char* DescriptionLine(const GameState& state, int line);
// The header's first line: description line 1, three spaces, line 3.
void DescriptionHeader(const GameState& state, char* out, size_t size);

// Copies the live game state into slot k, stamps it with the local date and
// time, marks it in use and writes the file. Returns what the write returned
// (the slot stays in use in memory when the write fails); 0 for no slot index.
int SaveIntoSlot(int k);
// Marks slot k free; the other bytes stay and the file is not written.
void DeleteSlot(int k);

// The questions asked before overwriting and before deleting slot k (Shift-JIS).
void OverwriteQuestion(int k, char* out, size_t size);
void DeleteQuestion(int k, char* out, size_t size);

}  // namespace qv
