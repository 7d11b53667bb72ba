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

namespace {

// A text cut at the buffer's end keeps whole characters: a lead byte whose
// second byte fell past the cut is dropped too.
void DropSplitCharacter(char* text) {
  size_t keep = 0;
  for (size_t i = 0; text[i] != 0;) {
    if (platform::IsSjisLead(static_cast<unsigned char>(text[i]))) {
      if (text[i + 1] == 0) break;
      i += 2;
    } else {
      ++i;
    }
    keep = i;
  }
  text[keep] = 0;
}

}  // namespace

void ErrorBoxF(const char* format, ...) {
  char text[kErrorTextBytes];
  va_list args;
  va_start(args, format);
  int length = vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (length >= static_cast<int>(sizeof text)) DropSplitCharacter(text);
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
