// The engine's one error report: a modal box titled "エラー" with OK.
#pragma once

namespace qv {

// text is Shift-JIS.
void ErrorBox(const char* text);
// Formats like wsprintfA ("%s", "%d"; arguments Shift-JIS) into 1024 bytes, then
// ErrorBox: a longer text is cut to its first 1,023 bytes, less a character
// the cut would split.
constexpr int kErrorTextBytes = 1024;
void ErrorBoxF(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The warning boxes of start-up: title "警告", no owner.
void WarningBox(const char* text, bool errorIcon);
// A "確認" box with OK and Cancel; returns 1 for OK.
int ConfirmBox(const char* text);

// Japanese literals are written in UTF-8 in the sources and shown in Shift-JIS.
const char* J(const char* utf8);

}  // namespace qv
