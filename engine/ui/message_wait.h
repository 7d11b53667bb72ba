// The wait after each message: until the player clicks on, or skipping
// passes the message. Meanwhile the in-game menu works while the message
// window is shown: its buttons and the keys S L P B E Q, the history view of
// earlier messages, hiding the window with a right click, skip mode, the
// save, load and config windows and the return to the title.
#pragma once
#include <cstdint>

namespace qv {

constexpr uint32_t kHistoryColour = 0x00FFFF;  // earlier messages show in yellow

// 1 to go on with the script (from the position the wait leaves), 0 when
// the engine is quitting. skipAllowed: the message was read before, or
// unread messages may be skipped.
int MessageWait(uint32_t window, int skipAllowed);

// The message number the next wait reports to the headless runner.
void SetWaitMessageNumber(int32_t number);

// The text of the message before the one whose closing quote is at or
// before *scan in the script text, stopping at a note line ("$"). On success
// copies it into out (4096 bytes), moves *scan to that message's closing
// quote and returns 1; otherwise returns 0 and leaves *scan.
int FindEarlierMessage(int32_t* scan, char* out);

}  // namespace qv
