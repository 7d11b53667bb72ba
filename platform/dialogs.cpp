#include "platform/dialogs.h"

#include <atomic>

#include <cstdio>

#include "platform/backend.h"
#include "platform/codepage.h"
#include "platform/trace.h"

namespace platform {

int MessageBox(const char* sjisText, const char* sjisTitle, uint32_t flags, BoxKind kind) {
  std::string text = SjisToUtf8(sjisText ? sjisText : "");
  std::string title = SjisToUtf8(sjisTitle ? sjisTitle : "");
  if (kind == BoxKind::kError) {
    std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
    TraceEvent("errorbox").Utf8("text", text).Utf8("title", title);
    flags |= kMbErrorReport;
  }
  Backend* backend = CurrentBackend();
  int answer = backend && backend->messageBox ? backend->messageBox(text, title, flags) : kIdOk;
  if (kind == BoxKind::kMessage) {
    TraceEvent("msgbox").Utf8("text", text).Utf8("title", title).Utf8("answer", answer == kIdOk ? "ok" : "cancel");
  }
  return answer;
}

bool TakeScriptedAnswer(int* answer) {
  Backend* backend = CurrentBackend();
  return backend && backend->scriptedAnswer && backend->scriptedAnswer(answer);
}

namespace {
std::atomic<void (*)()> g_modalHook{nullptr};
}

void SetModalLoopHook(void (*hook)()) { g_modalHook = hook; }

void RunModalLoopHook() {
  if (void (*hook)() = g_modalHook.load()) hook();
}

}  // namespace platform
