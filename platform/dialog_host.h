// Dialogs made of controls, run modally for the thread that opens them and
// drawn by the main thread over the game window's picture. The opening
// thread runs the dialog's procedure: it is told of the dialog's start, of
// every command (a button or radio clicked, a list's selection or the page
// changed; id 2 for Escape and the close box) and of its timer, and it
// reads and changes the controls through the calls below. Texts are
// Shift-JIS here, as the engine keeps them.
#pragma once
#include <cstdint>
#include <string>

#include "platform/dialog_controls.h"
#include "platform/window.h"

namespace platform {

struct Dialog;  // a dialog that runs

enum class DialogMessage { kInit, kCommand, kTimer };
// id and code: the control and its notice (kNotifyClicked, ...) for kCommand.
// Returns true when it handled the message. A dialog without a procedure
// ends with the id of the push button clicked (2 for Escape).
using DialogProcedure = bool (*)(Dialog* dialog, DialogMessage message, int id, int code, void* param);

// Runs the dialog until its procedure calls EndDialog, and returns the
// result given there. The trace records a "dialog" event with the controls
// when it opens and after every change, and one with the answer when it
// closes. On the main thread the dialog's loop also takes the window's
// messages (the quit request ends the dialog with 0 and goes on to the loop).
int DialogRun(const DialogResource& t, DialogProcedure procedure, void* param);

void EndDialog(Dialog* d, int result);
void DialogSetTimer(Dialog* d, uint32_t periodMs);  // 0 stops it
int DialogId(Dialog* d);
void DialogSetText(Dialog* d, int id, const char* sjis);
std::string DialogText(Dialog* d, int id);
void DialogCheck(Dialog* d, int id, bool on);
void DialogCheckRadio(Dialog* d, int id);  // checks it, unchecks the rest of its group
bool DialogIsChecked(Dialog* d, int id);
void DialogEnable(Dialog* d, int id, bool on);
void DialogListReset(Dialog* d, int id);
void DialogListAdd(Dialog* d, int id, const char* sjis);
void DialogListSelect(Dialog* d, int id, int index);  // -1: none
int DialogListSelection(Dialog* d, int id);           // -1: none
int DialogListCount(Dialog* d, int id);
std::string DialogListText(Dialog* d, int id, int index);
int DialogListTop(Dialog* d, int id);  // the first line in view
void DialogListSetTop(Dialog* d, int id, int top);  // scrolls, kept between 0 and the last full page
int DialogListVisibleLines(Dialog* d, int id);
void DialogTrackbarSetRange(Dialog* d, int id, int lo, int hi);
void DialogTrackbarSetPos(Dialog* d, int id, int pos);  // tells the procedure nothing
int DialogTrackbarPos(Dialog* d, int id);

// Main thread: hands an input message to the dialog on top; true when it took
// it (key and button downs, moves and the wheel while a dialog is open).
bool DialogTakeInput(const WindowMessage& m);
bool DialogIsOpen();
// Main thread: a key, or the headless runner's commands, for the dialog on
// top; false when none is open or it has no such control.
bool DialogSendKey(DialogKey key);
bool DialogPress(int id);
bool DialogSelect(int id, int index);
bool DialogSelectPage(int index);
bool DialogSlide(int id, int pos);  // a trackbar's thumb moved there and let go

// Main thread: draws the open dialogs over rows (the picture's rectangle r,
// top row first, r.w pixels a row, 5-5-5).
void ComposeDialogs(const Rect& r, uint16_t* rows);
// Main thread: whether a dialog opened, changed or closed since the last
// call; area is what needs drawing again.
bool TakeDialogDamage(Rect* area);

// Whether the engine is stopping: a dialog that runs then ends with 0.
void SetDialogStopHook(bool (*stopping)());

// What a main-thread dialog's loop does with window messages that are not
// its input (the engine's window procedure).
void SetDialogMessageHook(void (*hook)(const WindowMessage& m));

}  // namespace platform
