#include "platform/trace.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <nlohmann/json.hpp>

#include "platform/clock.h"
#include "platform/codepage.h"

namespace platform {

namespace {
std::mutex g_mutex;
FILE* g_file = nullptr;
std::atomic<const char*> g_wait{nullptr};
std::atomic<int64_t> g_waitSequence{0};
std::atomic<int64_t> g_waitDetail{-1};

std::string Quote(const std::string& s) { return nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); }
}  // namespace

void OpenTrace(const char* hostPath) {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_file) std::fclose(g_file);
  g_file = std::fopen(hostPath, "w");
}

void CloseTrace() {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_file) std::fclose(g_file);
  g_file = nullptr;
}

bool TraceEnabled() { return g_file != nullptr; }

TraceEvent::TraceEvent(const char* ev) : on_(TraceEnabled()) {
  if (!on_) return;
  body_ = "{\"t\":";
  body_ += std::to_string(Now());
  body_ += ",\"ev\":";
  body_ += Quote(ev);
}

TraceEvent::~TraceEvent() {
  if (!on_) return;
  body_ += "}\n";
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_file) {
    std::fputs(body_.c_str(), g_file);
    std::fflush(g_file);
  }
}

void TraceEvent::Field(const char* key, const std::string& value) {
  body_.push_back(',');
  body_ += Quote(key);
  body_.push_back(':');
  body_ += value;
}

std::string TraceJsonText(const char* sjisText) { return Quote(SjisToUtf8(sjisText ? sjisText : "")); }

TraceEvent& TraceEvent::Sjis(const char* key, const char* sjisText) {
  if (on_) Field(key, Quote(SjisToUtf8(sjisText ? sjisText : "")));
  return *this;
}

TraceEvent& TraceEvent::Utf8(const char* key, const std::string& text) {
  if (on_) Field(key, Quote(text));
  return *this;
}

TraceEvent& TraceEvent::Json(const char* key, const std::string& json) {
  if (on_) Field(key, json);
  return *this;
}

TraceEvent& TraceEvent::Int(const char* key, int64_t value) {
  if (on_) Field(key, std::to_string(value));
  return *this;
}

void SetInputWait(const char* kind, int64_t detail) {
  if (kind) {
    g_waitSequence++;
    TraceEvent e("wait");
    e.Utf8("kind", kind);
    // a message wait always names its message, a negative number too
    const bool message = std::string(kind) == "message";
    if (message || detail >= 0) e.Int(message ? "message" : "detail", detail);
  }
  g_wait = kind;
  g_waitDetail = detail;
  NotifyWindowWake();  // the headless runner's idle looks at the waits
}

const char* CurrentInputWait() { return g_wait; }
int64_t CurrentInputWaitDetail() { return g_waitDetail; }

int64_t InputWaitSequence() { return g_waitSequence; }

}  // namespace platform
