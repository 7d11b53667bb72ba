#include "platform/dialogs.h"

#include <atomic>

#include <cstdio>

#include "platform/backend.h"
#include "platform/codepage.h"
#include "platform/dialog_box.h"
#include "platform/trace.h"

namespace platform {

namespace {

DialogSpec SpecOf(const DialogTemplate& t) {
  DialogSpec spec;
  spec.id = t.id;
  spec.caption = SjisToUtf8(t.sjisCaption ? t.sjisCaption : "");
  spec.text = SjisToUtf8(t.sjisText ? t.sjisText : "");
  for (int i = 0; i < t.buttonCount && i < 4; ++i)
    spec.buttons.push_back({t.buttons[i].id, SjisToUtf8(t.buttons[i].sjisLabel ? t.buttons[i].sjisLabel : "")});
  spec.defaultButton = t.defaultButton;
  spec.cancelId = t.cancelId;
  return spec;
}

// A backend that shows only message boxes answers a dialog as a box with
// OK and Cancel: OK is the first button, Cancel the dialog's cancel answer.
int AnswerAsMessageBox(Backend* backend, const DialogSpec& spec) {
  if (!backend || !backend->messageBox) return spec.buttons.empty() ? spec.cancelId : spec.buttons[0].id;
  uint32_t flags = spec.buttons.size() > 1 ? kMbOkCancel : kMbOk;
  int answer = backend->messageBox(spec.text, spec.caption, flags);
  if (answer == kIdCancel) return spec.cancelId;
  return spec.buttons.empty() ? kIdOk : spec.buttons[0].id;
}

}  // namespace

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

int RunDialog(const DialogTemplate& dialog) {
  DialogSpec spec = SpecOf(dialog);
  TraceEvent("dialog").Int("id", spec.id).Utf8("text", spec.caption + "\n" + spec.text);
  Backend* backend = CurrentBackend();
  int answer = backend && backend->runDialog ? backend->runDialog(spec) : AnswerAsMessageBox(backend, spec);
  TraceEvent("dialog").Int("id", spec.id).Int("answer", answer);
  return answer;
}

namespace {
std::atomic<void (*)()> g_modalHook{nullptr};
}

void SetModalLoopHook(void (*hook)()) { g_modalHook = hook; }

void RunModalLoopHook() {
  if (void (*hook)() = g_modalHook.load()) hook();
}

}  // namespace platform
