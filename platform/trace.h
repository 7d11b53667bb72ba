// The headless runner's trace: one JSON object per line, each with "t" (the
// engine's millisecond clock) and "ev". Off unless a trace file is open.
#pragma once
#include <cstdint>
#include <string>

namespace platform {

void OpenTrace(const char* hostPath);
void CloseTrace();
bool TraceEnabled();

// Builds one event; it is written when the object goes out of scope.
class TraceEvent {
 public:
  explicit TraceEvent(const char* ev);
  ~TraceEvent();
  TraceEvent(const TraceEvent&) = delete;
  TraceEvent& operator=(const TraceEvent&) = delete;
  TraceEvent& Sjis(const char* key, const char* sjisText);  // converted to UTF-8
  TraceEvent& Utf8(const char* key, const std::string& text);
  TraceEvent& Int(const char* key, int64_t value);
  TraceEvent& Json(const char* key, const std::string& json);  // a JSON value as it stands

 private:
  void Field(const char* key, const std::string& value);
  std::string body_;
  bool on_;
};

// A Shift-JIS text as a JSON string in UTF-8, for a value built with Json().
std::string TraceJsonText(const char* sjisText);

// The engine says what it waits for; the runner's "idle" command watches it.
// kind: "message", "menu", "dialog", "screen", "halt"; nullptr ends the wait.
void SetInputWait(const char* kind, int64_t detail = -1);
const char* CurrentInputWait();
int64_t CurrentInputWaitDetail();  // the detail given with it
// Counts the waits begun so far (the runner tells a new wait from an old one).
int64_t InputWaitSequence();

}  // namespace platform
