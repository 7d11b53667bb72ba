#include "engine/ui/save_dialogs.h"

#include "engine/core/errorbox.h"
#include "engine/core/input.h"
#include "engine/core/process.h"
#include "engine/save/records.h"
#include "engine/save/slots.h"
#include "engine/ui/restore.h"
#include "platform/dialog_host.h"
#include "platform/window.h"

namespace qv {

namespace {

using platform::ControlKind;
using platform::ControlTemplate;
using platform::Dialog;
using platform::DialogMessage;

enum : int {
  kIdHeaderFrame = 1066,
  kIdHeaderLine = 1067,   // description lines 1 and 3
  kIdHeaderLine2 = 1068,  // description line 2
  kIdFirstSlot = 1002,    // radios 1002-1013: the save time or "NO DATA"
  kIdFirstLine1 = 1036,   // 1036-1047
  kIdFirstLine3 = 1053,   // 1053-1064
  kIdSave = 1030,
  kIdDelete = 1031,
  kIdLoad = 1050,
};
constexpr int kDialogWidth = 279, kDialogHeight = 195;
constexpr uint32_t kEscapePollMs = 50;

// The layout both dialogs share, in dialog units: the header, the
// instruction, two columns of six slots (number, radio, lines 1 and 3), and
// below them the dialog's own buttons.
constexpr int kMaxControls = 64;
struct SlotDialogTemplate {
  ControlTemplate controls[kMaxControls];
  int count = 0;
  void Add(ControlKind kind, int id, const char* text, int x, int y, int w, int h, uint32_t style = 0) {
    controls[count++] = ControlTemplate{kind, id, text, x, y, w, h, style};
  }
};

const char* const kSlotNumbers[kSaveSlots] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"};

SlotDialogTemplate SlotLayout(const char* instruction) {
  SlotDialogTemplate t;
  t.Add(ControlKind::kStatic, kIdHeaderFrame, nullptr, 7, 6, 265, 26, platform::kCtlSunken);
  t.Add(ControlKind::kStatic, kIdHeaderLine, nullptr, 10, 9, 259, 9, platform::kCtlCentre);
  t.Add(ControlKind::kStatic, kIdHeaderLine2, nullptr, 10, 20, 259, 9, platform::kCtlCentre);
  t.Add(ControlKind::kStatic, -1, instruction, 7, 36, 265, 9);
  // The twelve radios follow each other, so that they make one group.
  const auto slotX = [](int k) { return 7 + 135 * (k / 6); };
  const auto slotY = [](int k) { return 50 + 20 * (k % 6); };
  for (int k = 0; k < kSaveSlots; ++k)
    t.Add(ControlKind::kRadio, kIdFirstSlot + k, "NO DATA", slotX(k) + 12, slotY(k), 108, 10,
          k == 0 ? platform::kCtlGroup : 0u);
  for (int k = 0; k < kSaveSlots; ++k) {
    t.Add(ControlKind::kStatic, -1, kSlotNumbers[k], slotX(k), slotY(k), 11, 9);
    t.Add(ControlKind::kStatic, kIdFirstLine1 + k, nullptr, slotX(k) + 22, slotY(k) + 10, 52, 9);
    t.Add(ControlKind::kStatic, kIdFirstLine3 + k, nullptr, slotX(k) + 76, slotY(k) + 10, 52, 9);
  }
  return t;
}

SlotDialogTemplate SaveLayout() {
  SlotDialogTemplate t = SlotLayout("セーブする場所を選んでセーブボタンを押して下さい。");
  t.Add(ControlKind::kStatic, -1, "※データを削除する場合は削除したい所を", 7, 173, 170, 9);
  t.Add(ControlKind::kStatic, -1, "選択して「削除」ボタンを押して下さい。", 7, 183, 170, 9);
  t.Add(ControlKind::kButton, kIdSave, "セーブ", 184, 174, 42, 15, platform::kCtlDefault);
  t.Add(ControlKind::kButton, kIdDelete, "削除", 230, 174, 42, 15);
  return t;
}

SlotDialogTemplate LoadLayout() {
  SlotDialogTemplate t = SlotLayout("ロードするデータを選択して、「ロード」ボタンを押して下さい");
  t.Add(ControlKind::kButton, kIdLoad, "ロード", 230, 174, 42, 15, platform::kCtlDefault);
  return t;
}

const SlotDialogTemplate kSaveControls = SaveLayout();
const SlotDialogTemplate kLoadControls = LoadLayout();
const platform::DialogResource kSaveDialog{107, "Save Menu", "ＭＳ Ｐゴシック", 9, kDialogWidth, kDialogHeight,
                                           platform::kDlgCloseBox, kSaveControls.controls, kSaveControls.count};
const platform::DialogResource kLoadDialog{108, "Load Menu", "ＭＳ Ｐゴシック", 9, kDialogWidth, kDialogHeight,
                                           platform::kDlgCloseBox, kLoadControls.controls, kLoadControls.count};

void ShowHeader(Dialog* d, const GameState* state) {
  char line[kSlotTextSize] = "";
  if (state) DescriptionHeader(*state, line, sizeof line);
  platform::DialogSetText(d, kIdHeaderLine, line);
  platform::DialogSetText(d, kIdHeaderLine2, state ? DescriptionLine(*state, 2) : "");
}

void FillSlotList(Dialog* d) {
  for (int k = 0; k < kSaveSlots; ++k) {
    char caption[64];
    SlotCaption(k, caption, sizeof caption);
    platform::DialogSetText(d, kIdFirstSlot + k, caption);
    platform::DialogSetText(d, kIdFirstLine1 + k, SlotLine(k, 1));
    platform::DialogSetText(d, kIdFirstLine3 + k, SlotLine(k, 3));
  }
}

int SelectedSlot(Dialog* d) {
  for (int k = 0; k < kSaveSlots; ++k)
    if (platform::DialogIsChecked(d, kIdFirstSlot + k)) return k;
  return -1;
}

bool IsSlotRadio(int id) { return id >= kIdFirstSlot && id < kIdFirstSlot + kSaveSlots; }

void Open(Dialog* d, const GameState* header) {
  ShowHeader(d, header);
  FillSlotList(d);
  platform::DialogCheckRadio(d, kIdFirstSlot);
  platform::DialogSetTimer(d, kEscapePollMs);
}

// Escape (held at a timer tick, or as the dialog's cancel command) and the
// close box end either dialog; so does the engine's stop request, which the
// interpreter thread must see while it waits here.
bool EndsOnEscape(Dialog* d, DialogMessage m, int id, int result) {
  bool escape =
      (m == DialogMessage::kTimer && (IsKeyDown(platform::kVkEscape) || g_stopRequest.load() != 0)) ||
      (m == DialogMessage::kCommand && id == platform::kIdCancelCommand);
  if (escape) platform::EndDialog(d, result);
  return escape;
}

void SaveSelected(Dialog* d) {
  int k = SelectedSlot(d);
  if (!IsSlotIndex(k)) return;
  if (SlotInUse(k)) {
    char question[kSlotTextSize];
    OverwriteQuestion(k, question, sizeof question);
    if (!ConfirmBox(question)) return;
  }
  SaveIntoSlot(k);
  FillSlotList(d);
}

void DeleteSelected(Dialog* d) {
  int k = SelectedSlot(d);
  if (!SlotInUse(k)) return;
  char question[kSlotTextSize];
  DeleteQuestion(k, question, sizeof question);
  if (!ConfirmBox(question)) return;
  DeleteSlot(k);
  FillSlotList(d);
}

bool SaveProcedure(Dialog* d, DialogMessage m, int id, int, void*) {
  if (m == DialogMessage::kInit) {
    Open(d, &g_game);
    return true;
  }
  if (EndsOnEscape(d, m, id, 0)) return true;
  if (m != DialogMessage::kCommand) return false;
  if (id == kIdSave) SaveSelected(d);
  else if (id == kIdDelete) DeleteSelected(d);
  else return false;
  return true;
}

bool LoadProcedure(Dialog* d, DialogMessage m, int id, int, void*) {
  if (m == DialogMessage::kInit) {
    Open(d, SlotInUse(0) ? &Slot(0) : nullptr);
    return true;
  }
  if (EndsOnEscape(d, m, id, 0)) return true;
  if (m != DialogMessage::kCommand) return false;
  if (IsSlotRadio(id)) {
    int k = id - kIdFirstSlot;
    ShowHeader(d, SlotInUse(k) ? &Slot(k) : nullptr);
    return true;
  }
  if (id != kIdLoad) return false;
  int k = SelectedSlot(d);
  if (SlotInUse(k)) platform::EndDialog(d, LoadSlot(k));
  return true;
}

}  // namespace

int RunSaveDialog() {
  platform::DialogRun(kSaveDialog, SaveProcedure, nullptr);
  return 0;
}

int RunLoadDialog() { return platform::DialogRun(kLoadDialog, LoadProcedure, nullptr); }

const platform::DialogResource& SaveDialogTemplate() { return kSaveDialog; }
const platform::DialogResource& LoadDialogTemplate() { return kLoadDialog; }

}  // namespace qv
