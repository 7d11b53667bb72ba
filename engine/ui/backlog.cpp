#include "engine/ui/backlog.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/input.h"
#include "engine/core/process.h"
#include "engine/core/product.h"
#include "engine/graphics/surface.h"
#include "engine/media/sound.h"
#include "engine/save/records.h"
#include "engine/script/tokenizer.h"
#include "engine/text/font.h"
#include "engine/text/message_log.h"
#include "engine/ui/auto_mode.h"
#include "engine/ui/hide_window.h"
#include "platform/clock.h"
#include "platform/trace.h"
#include "platform/window.h"

namespace qv {

namespace {

std::atomic<int32_t> g_shown{0};

// The page: rows of the message font's line pitch between kTop and kBottom;
// the note marking a voiced line, then the text; the scroll bar at the right.
constexpr int kTop = 40, kBottom = 560;
constexpr int kMarkX = 28, kTextX = 64, kTextRight = 736;  // a closing mark may stand past it
constexpr int kBarX = 768, kBarWidth = 16, kMinThumb = 24;
constexpr uint16_t kBarColour = 0x1CE7, kThumbColour = 0x5AD6;  // 5-5-5 greys
constexpr uint32_t kWhite = 0xFFFFFF, kMarkColour = 0x80FFFF;
constexpr uint32_t kPollMs = 5, kRepresentMs = 100;
const char kVoiceMark[] = "\x81\xf4";  // ♪
constexpr int kWheelAway = 1, kWheelTowardsPlayer = 2;

enum RowKind : uint8_t { kSpeakerRow, kTextRow, kGapRow };

// One row of the page: a speaker's name, a stretch of a message's text, or the gap after a message.
struct Row {
  int entry;
  RowKind kind;
  int start, length;  // the text's bytes on this row
};

struct Page {
  Surface view;
  std::vector<Row> rows;
  int top = 0;      // the first row shown
  int visible = 1;  // rows that fit
  int pitch = 1;
};

int MaxTop(const Page& p) { return std::max(0, static_cast<int>(p.rows.size()) - p.visible); }

// Two bytes a cell, as the message window lays text out (two one-byte
// characters share a cell); one when the text ends after the first.
int CellBytes(const char* text, int at) { return text[at + 1] != 0 ? 2 : 1; }

// The text's rows: a line break starts a new one, and so does a full row.
void AddTextRows(int entry, const char* text, int cellsPerRow, std::vector<Row>* rows) {
  int start = 0, cells = 0, at = 0;
  for (; text[at] != 0;) {
    if (text[at] == '\n') {
      rows->push_back(Row{entry, kTextRow, start, at - start});
      start = ++at;
      cells = 0;
      continue;
    }
    // one closing mark may stand past a full row, never more
    if (cells > cellsPerRow || (cells == cellsPerRow && !CellStaysOnLine(text + at))) {
      rows->push_back(Row{entry, kTextRow, start, at - start});
      start = at;
      cells = 0;
    }
    at += CellBytes(text, at);
    ++cells;
  }
  if (at > start || start == 0) rows->push_back(Row{entry, kTextRow, start, at - start});
}

std::vector<Row> LayOutRows(int cellsPerRow) {
  std::vector<Row> rows;
  for (int i = 0; i < MessageLogCount(); ++i) {
    const LoggedMessage* m = MessageLogEntry(i);
    if (i > 0) rows.push_back(Row{i, kGapRow, 0, 0});
    if (m->speaker[0]) rows.push_back(Row{i, kSpeakerRow, 0, 0});
    // the window's own line breaks where they fit: a translation that pads its
    // lines with spaces to break between words reads the same here
    const bool windowFits = m->cellsPerLine > 0 && m->cellsPerLine <= cellsPerRow;
    AddTextRows(i, m->text, windowFits ? m->cellsPerLine : cellsPerRow, &rows);
  }
  return rows;
}

uint32_t SpeakerColour(const char* name) {
  for (const SpeakerEntry& e : g_speakers)
    if (e.name[0] && std::strncmp(e.name, name, sizeof e.name) == 0)
      return static_cast<uint32_t>(e.red & 0xFF) | static_cast<uint32_t>(e.green & 0xFF) << 8 |
             static_cast<uint32_t>(e.blue & 0xFF) << 16;
  return kWhite;
}

// The cells of bytes [start, start + length) from x on, full-width spaces only advancing.
void DrawCells(const Surface& view, int x, int y, uint32_t colour, const char* text, int start, int length) {
  for (int at = start; at < start + length;) {
    int n = CellBytes(text, at);
    char cell[3] = {text[at], n == 2 ? text[at + 1] : '\0', '\0'};
    if (!IsFullWidthSpaceCell(cell)) DrawGlyph(view, g_game.font, x, y, colour, cell);
    x += g_game.font.charPitch;
    at += n;
  }
}

void FillRect(const Surface& s, int x, int y, int w, int h, uint16_t colour) {
  for (int row = y; row < y + h; ++row)
    for (int col = x; col < x + w; ++col) *PixelAt(s, col, row) = colour;
}

void DimPicture(const Surface& view) {
  BitBlt(view.dc, 0, 0, 800, 600, g_pictures[kDisplaySurface].dc, 0, 0);
  uint16_t* p = view.pixels;
  for (int i = 0; i < 800 * 600; ++i) p[i] = static_cast<uint16_t>((p[i] >> 2) & 0x1CE7);  // a quarter of each channel
}

int ThumbHeight(const Page& p) {
  int rows = std::max(1, static_cast<int>(p.rows.size()));
  return std::clamp((kBottom - kTop) * p.visible / rows, kMinThumb, kBottom - kTop);
}

void DrawScrollBar(const Page& p) {
  FillRect(p.view, kBarX, kTop, kBarWidth, kBottom - kTop, kBarColour);
  int thumb = ThumbHeight(p), room = kBottom - kTop - thumb, maxTop = MaxTop(p);
  int y = kTop + (maxTop > 0 ? room * p.top / maxTop : room);
  FillRect(p.view, kBarX + 2, y, kBarWidth - 4, thumb, kThumbColour);
}

void DrawRow(const Page& p, const Row& r, int y) {
  const LoggedMessage* m = MessageLogEntry(r.entry);
  bool firstRow = r.kind == kSpeakerRow || (r.kind == kTextRow && r.start == 0 && !m->speaker[0]);
  if (firstRow && m->voice[0]) DrawCells(p.view, kMarkX, y, kMarkColour, kVoiceMark, 0, 2);
  if (r.kind == kSpeakerRow)
    DrawCells(p.view, kTextX, y, SpeakerColour(m->speaker), m->speaker, 0, static_cast<int>(std::strlen(m->speaker)));
  else if (r.kind == kTextRow)
    DrawCells(p.view, kTextX, y, kWhite, m->text, r.start, r.length);
}

// The entries with a row on show, for the trace.
std::string ShownEntries(const Page& p) {
  std::string json = "[";
  int last = -1;
  for (int i = p.top; i < std::min(static_cast<int>(p.rows.size()), p.top + p.visible); ++i) {
    int entry = p.rows[i].entry;
    if (entry == last || p.rows[i].kind == kGapRow) continue;
    last = entry;
    const LoggedMessage* m = MessageLogEntry(entry);
    if (json.size() > 1) json += ",";
    json += "{\"entry\":" + std::to_string(entry) + ",\"speaker\":" + platform::TraceJsonText(m->speaker) +
            ",\"text\":" + platform::TraceJsonText(m->text) + ",\"voiced\":" + (m->voice[0] ? "1" : "0") + "}";
  }
  return json + "]";
}

void Show(const Page& p) {
  DimPicture(p.view);
  for (int i = 0; i < p.visible && p.top + i < static_cast<int>(p.rows.size()); ++i)
    DrawRow(p, p.rows[p.top + i], kTop + i * p.pitch);
  DrawScrollBar(p);
  Present(0, 0, 800, 600, p.view, 0, 0);
  platform::TraceEvent("backlog").Utf8("event", "show").Int("top", p.top).Int("rows", static_cast<int64_t>(p.rows.size()))
      .Json("lines", ShownEntries(p));
}

bool Inside(int x, int y, int left, int top, int right, int bottom) {
  return x >= left && x < right && y >= top && y < bottom;
}

void ReplayAt(const Page& p, int y) {
  int row = p.top + (y - kTop) / p.pitch;
  if (row >= static_cast<int>(p.rows.size()) || p.rows[row].kind == kGapRow) return;
  int entry = p.rows[row].entry;
  const LoggedMessage* m = MessageLogEntry(entry);
  if (!m->voice[0]) return;
  int played = ReplayVoice(m->voice);
  platform::TraceEvent("backlog").Utf8("event", "replay").Int("entry", entry).Sjis("voice", m->voice)
      .Int("played", played);
}

// The scroll bar's track: the thumb's middle goes to the click.
int TopForBarClick(const Page& p, int y) {
  int thumb = ThumbHeight(p), room = kBottom - kTop - thumb;
  if (room <= 0) return p.top;
  return std::clamp((y - kTop - thumb / 2) * MaxTop(p) / room, 0, MaxTop(p));
}

enum Step { kStay, kMoved, kClose };

// One look at the player's input: the new top row, or why the backlog closes.
Step Look(Page* p, const char** why) {
  int top = p->top;
  int wheel = GetWheel(1);
  if (wheel == kWheelAway) --top;
  if (wheel == kWheelTowardsPlayer) {
    if (p->top >= MaxTop(*p)) return *why = "wheel", kClose;
    ++top;
  }
  if (TakeKey(platform::kVkUp)) --top;
  if (TakeKey(platform::kVkDown)) ++top;
  if (g_input.pageUp.exchange(0)) top -= p->visible;
  if (g_input.pageDown.exchange(0)) top += p->visible;
  if (g_input.escape.exchange(0)) return *why = "escape", kClose;
  if (TakeRightClick()) return *why = "right", kClose;
  if (TakeLeftClick()) {
    int x = g_input.clickX.load(), y = g_input.clickY.load();
    if (Inside(x, y, kBarX, kTop, kBarX + kBarWidth, kBottom))
      top = TopForBarClick(*p, y);
    else if (Inside(x, y, 0, kTop, kBarX, kTop + p->visible * p->pitch))
      ReplayAt(*p, y);
  }
  top = std::clamp(top, 0, MaxTop(*p));
  if (top == p->top) return kStay;
  p->top = top;
  return kMoved;
}

}  // namespace

bool BacklogShown() { return g_shown.load() != 0; }

bool BacklogRequested() {
  int32_t away = kWheelAway;
  bool wheel = g_input.wheel.compare_exchange_strong(away, 0);
  return g_input.pageUp.exchange(0) != 0 || wheel;
}

int RunBacklog() {
  StopAutoMode("backlog");
  g_refreshSuspended.store(1);  // the eyes hold still under the page
  while (g_blinkBusy.load() != 0) platform::Sleep(1);
  const Surface& display = g_pictures[kDisplaySurface];
  Page p;
  p.view = CreateSurface(display.dc, 800, 600);
  p.pitch = std::max(1, static_cast<int>(g_game.font.linePitch));
  p.visible = std::max(1, (kBottom - kTop) / p.pitch);
  p.rows = LayOutRows(std::max(1, (kTextRight - kTextX) / std::max(1, static_cast<int>(g_game.font.charPitch))));
  p.top = MaxTop(p);
  g_input.escape.store(0);
  g_input.pageDown.store(0);
  g_shown.store(1);
  const LoggedMessage* oldest = MessageLogEntry(0);
  platform::TraceEvent("backlog").Utf8("event", "open").Int("count", MessageLogCount())
      .Sjis("oldest", oldest ? oldest->text : "");
  Show(p);
  const char* why = "quit";
  int result = 1;
  uint64_t seen = platform::WakeCount();
  for (uint32_t shownAt = platform::Now();;) {
    // sleeps until input or a stop request, or until the page is due again
    const uint32_t sinceShown = platform::Now() - shownAt;
    SleepUntilWokenOrStopping(kPollMs, seen, sinceShown >= kRepresentMs ? 0 : kRepresentMs - sinceShown);
    seen = platform::WakeCount();
    if (g_stopRequest.load()) {
      result = 0;
      break;
    }
    Step step = Look(&p, &why);
    if (step == kClose) break;
    if (step == kMoved || platform::Now() - shownAt >= kRepresentMs) {
      if (step == kMoved)
        Show(p);
      else
        Present(0, 0, 800, 600, p.view, 0, 0);  // over anything else that reached the window
      shownAt = platform::Now();
    }
  }
  g_shown.store(0);
  Present(0, 0, 800, 600, display, 0, 0);
  ReleaseSurface(p.view);
  ClearMenuRequests();  // keys pressed over the backlog do nothing afterwards
  g_input.autoToggle.store(0);
  SetClickState(0, 0, 0);
  g_refreshSuspended.store(0);
  platform::TraceEvent("backlog").Utf8("event", "close").Utf8("why", why);
  return result;
}

}  // namespace qv
