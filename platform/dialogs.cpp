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
  DialogSpec desc;
  desc.id = t.id;
  desc.caption = SjisToUtf8(t.sjisCaption ? t.sjisCaption : "");
  desc.text = SjisToUtf8(t.sjisText ? t.sjisText : "");
  for (int i = 0; i < t.buttonCount && i < 4; ++i)
    desc.buttons.push_back({t.buttons[i].id, SjisToUtf8(t.buttons[i].sjisLabel ? t.buttons[i].sjisLabel : "")});
  desc.defaultButton = t.defaultButton;
  desc.cancelId = t.cancelId;
  return desc;
}

// A backend that shows only message boxes answers a dialog as a box with
// OK and Cancel: OK is the first button, Cancel the dialog's cancel answer.
int AnswerAsMessageBox(Backend* backend, const DialogSpec& desc) {
  if (!backend || !backend->messageBox) return desc.buttons.empty() ? desc.cancelId : desc.buttons[0].id;
  uint32_t flags = desc.buttons.size() > 1 ? kMbOkCancel : kMbOk;
  int answer = backend->messageBox(desc.text, desc.caption, flags);
  if (answer == kIdCancel) return desc.cancelId;
  return desc.buttons.empty() ? kIdOk : desc.buttons[0].id;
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
  DialogSpec desc = SpecOf(dialog);
  TraceEvent("dialog").Int("id", desc.id).Utf8("text", desc.caption + "\n" + desc.text);
  Backend* backend = CurrentBackend();
  int answer = backend && backend->runDialog ? backend->runDialog(desc) : AnswerAsMessageBox(backend, desc);
  TraceEvent("dialog").Int("id", desc.id).Int("answer", answer);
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
