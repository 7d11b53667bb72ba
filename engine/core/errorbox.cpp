#include "engine/core/errorbox.h"

#include <cstdarg>
#include <cstdio>

#include "platform/codepage.h"
#include "platform/dialogs.h"

namespace qv {

const char* J(const char* utf8) { return platform::Sjis(utf8); }

void ErrorBox(const char* text) {
  platform::MessageBox(text, J("エラー"), platform::kMbOk, platform::BoxKind::kError);
}

void ErrorBoxF(const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  ErrorBox(text);
}

void WarningBox(const char* text, bool errorIcon) {
  platform::MessageBox(text, J("警告"), errorIcon ? platform::kMbIconError : platform::kMbIconWarning,
                       platform::BoxKind::kMessage);
}

int ConfirmBox(const char* text) {
  return platform::MessageBox(text, J("確認"), platform::kMbOkCancel, platform::BoxKind::kMessage) ==
         platform::kIdOk;
}

}  // namespace qv
