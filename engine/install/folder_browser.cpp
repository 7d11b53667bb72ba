// Command 93: the folder browser that chooses the install folder. The tree
// lists the mapped drives and their folders; selecting a folder opens it and
// closes the branches off its path, so that one selection both chooses and
// shows what lies below. Only a folder on a fixed disk is taken.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/errorbox.h"
#include "engine/core/process.h"
#include "engine/install/commands.h"
#include "engine/save/records.h"
#include "engine/script/command.h"
#include "engine/script/registers.h"
#include "platform/dialog_host.h"
#include "platform/codepage.h"
#include "platform/dialogs.h"
#include "platform/fs.h"
#include "platform/shell_folders.h"

namespace qv {

namespace {

using platform::ControlKind;
using platform::ControlTemplate;
using platform::Dialog;
using platform::DialogMessage;

enum : int { kIdOk = 1, kIdCancel = 2, kIdTitle = 1001, kIdStatus = 1002, kIdTree = 1003 };
constexpr int kBrowserDialogId = 93;
constexpr size_t kStringRegisterText = kStringRegisterSize - 1;  // less the terminator

constexpr ControlTemplate kBrowserControls[] = {
    {ControlKind::kStatic, kIdTitle, "インストール先ディレクトリ指定", 7, 6, 212, 9, 0},
    {ControlKind::kStatic, kIdStatus, nullptr, 7, 18, 212, 18, 0},
    {ControlKind::kListBox, kIdTree, nullptr, 7, 38, 212, 128, platform::kCtlBorder | platform::kCtlVScroll | platform::kCtlTreeKeys},
    {ControlKind::kButton, kIdOk, "OK", 115, 172, 50, 14, platform::kCtlDefault},
    {ControlKind::kButton, kIdCancel, "キャンセル", 169, 172, 50, 14, 0},
};
const platform::DialogResource kBrowserDialog{kBrowserDialogId, "フォルダの参照", "ＭＳ Ｐゴシック", 9, 226, 193,
                                              platform::kDlgCloseBox, kBrowserControls, std::size(kBrowserControls)};

struct TreeLine {
  std::string path;  // the folder the line stands for ("C:\" for a drive)
  int depth = 0;
  bool folders = false, open = false;  // it has folders inside; they are shown
};

struct Browser {
  std::string selected;  // Shift-JIS path of the selected folder; "" none
  bool selectedShut = false;  // the selected folder was folded with Left
  std::vector<TreeLine> lines;
};

bool IsDriveRoot(const std::string& path) { return path.size() == 3 && path[1] == ':'; }

std::string ChildPath(const std::string& folder, const std::string& name) {
  return IsDriveRoot(folder) ? folder + name : folder + "\\" + name;
}

std::string ParentPath(const std::string& path) {
  size_t cut = path.rfind('\\');
  if (IsDriveRoot(path) || cut == std::string::npos) return "";
  return cut == 2 ? path.substr(0, 3) : path.substr(0, cut);
}

// Whether path is the selected folder or one on the way to it.
bool OnSelectedPath(const Browser& b, const std::string& path) {
  if (b.selected.compare(0, path.size(), path) != 0) return false;
  return b.selected.size() == path.size() || IsDriveRoot(path) || b.selected[path.size()] == '\\';
}

bool ShownOpen(const Browser& b, const std::string& path) {
  return OnSelectedPath(b, path) && !(b.selectedShut && path == b.selected);
}

// The desktop's folders mapped as drives for the launcher entries are no
// disks of the player's: the tree leaves them out and no install goes there.
bool ListedDrive(char letter) {
  return platform::QueryDriveType(letter) != platform::DriveType::kNone && !platform::IsShellFolderDrive(letter);
}

std::string DriveName(char letter) {
  std::string label;
  platform::QueryVolumeLabel(letter, &label);
  const bool cd = platform::QueryDriveType(letter) == platform::DriveType::kCdrom;
  std::string name = !label.empty() ? label : J(cd ? "CD ドライブ" : "ローカル ディスク");
  return name + " (" + letter + ":)";
}

// The order a file manager shows folders in: runs of digits by their value,
// Latin letters without regard to case, other characters by their bytes.
bool ShownBefore(const std::string& a, const std::string& b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const unsigned char x = a[i], y = b[j];
    if (std::isdigit(x) && std::isdigit(y)) {
      size_t ei = i, ej = j;
      while (ei < a.size() && a[ei] == '0') ++ei;  // leading zeros count for nothing
      while (ej < b.size() && b[ej] == '0') ++ej;
      size_t di = ei, dj = ej;
      while (di < a.size() && std::isdigit(static_cast<unsigned char>(a[di]))) ++di;
      while (dj < b.size() && std::isdigit(static_cast<unsigned char>(b[dj]))) ++dj;
      if (di - ei != dj - ej) return di - ei < dj - ej;
      if (int c = a.compare(ei, di - ei, b, ej, dj - ej); c != 0) return c < 0;
      i = di;
      j = dj;
      continue;
    }
    // a double-byte character is compared whole, so its second byte is never taken for a letter
    const size_t nx = platform::IsSjisLead(x) && i + 1 < a.size() ? 2 : 1;
    const size_t ny = platform::IsSjisLead(y) && j + 1 < b.size() ? 2 : 1;
    if (nx == 1 && ny == 1) {
      const int fx = std::tolower(x), fy = std::tolower(y);
      if (fx != fy) return fx < fy;
    } else if (int c = a.compare(i, nx, b, j, ny); c != 0) {
      return c < 0;
    }
    i += nx;
    j += ny;
  }
  if ((a.size() - i) != (b.size() - j)) return a.size() - i < b.size() - j;
  return a < b;  // the same but for case or zeros: still one order
}

// A line per folder: indented by its depth, marked open, closed or bare.
void AddBranch(Dialog* d, Browser* b, const std::string& path, const std::string& name, int depth) {
  std::vector<std::string> children;
  platform::ListFolders(path.c_str(), &children);
  std::sort(children.begin(), children.end(), ShownBefore);
  TreeLine line{path, depth, !children.empty(), !children.empty() && ShownOpen(*b, path)};
  std::string text;
  for (int k = 0; k < depth; ++k) text += J("　");
  text += !line.folders ? J("　") : line.open ? J("－") : J("＋");
  text += " " + name;
  platform::DialogListAdd(d, kIdTree, text.c_str());
  b->lines.push_back(line);
  if (!line.open) return;
  for (const std::string& child : children) AddBranch(d, b, ChildPath(path, child), child, depth + 1);
}

int LineOf(const Browser& b, const std::string& path) {
  for (size_t k = 0; k < b.lines.size(); ++k)
    if (b.lines[k].path == path) return static_cast<int>(k);
  return -1;
}

// The first line in view after the tree is built again: the selection stays
// on the row it was on, then the view scrolls on to show the folders it
// opened, as far as that keeps the selection itself in view.
int TopAfterRebuild(const Browser& b, int selectedLine, int row, int rows) {
  if (selectedLine < 0 || row < 0) return 0;
  int top = selectedLine - row;
  int last = selectedLine;
  const int depth = b.lines[selectedLine].depth;
  while (last + 1 < static_cast<int>(b.lines.size()) && b.lines[last + 1].depth > depth) ++last;
  if (last >= top + rows) top = std::min(selectedLine, last - rows + 1);
  return top;
}

void ShowTree(Dialog* d, Browser* b) {
  const int before = platform::DialogListSelection(d, kIdTree);
  const int row = before < 0 ? -1 : before - platform::DialogListTop(d, kIdTree);
  platform::DialogListReset(d, kIdTree);
  b->lines.clear();
  for (char letter : platform::MappedDriveLetters())
    if (ListedDrive(letter)) AddBranch(d, b, std::string(1, letter) + ":\\", DriveName(letter), 0);
  const int selectedLine = LineOf(*b, b->selected);
  const int rows = platform::DialogListVisibleLines(d, kIdTree);
  platform::DialogListSetTop(d, kIdTree, TopAfterRebuild(*b, selectedLine, row, rows));
  platform::DialogListSelect(d, kIdTree, selectedLine);
}

void ShowStatus(Dialog* d, const Browser& b) {
  char status[kErrorTextBytes];
  std::snprintf(status, sizeof status, J("作成予定フォルダ：%sPELL\\Windrill"), b.selected.c_str());
  platform::DialogSetText(d, kIdStatus, b.selected.empty() ? "" : status);
}

void Choose(Dialog* d, Browser* b, const std::string& path) {
  b->selected = path;
  b->selectedShut = false;
  ShowTree(d, b);
  ShowStatus(d, *b);
}

// Right opens a closed folder, else goes to its first folder; Left closes an
// open one, else goes to the folder it lies in.
void FoldKey(Dialog* d, Browser* b, int code) {
  const int at = LineOf(*b, b->selected);
  if (at < 0) return;
  const TreeLine line = b->lines[at];
  if (code == platform::kNotifyRight) {
    if (!line.folders) return;
    if (line.open) {
      Choose(d, b, b->lines[at + 1].path);
      return;
    }
    b->selectedShut = false;
    ShowTree(d, b);
    return;
  }
  if (line.open) {
    b->selectedShut = true;
    ShowTree(d, b);
    return;
  }
  const std::string parent = ParentPath(line.path);
  if (!parent.empty()) Choose(d, b, parent);
}

bool BrowserProcedure(Dialog* d, DialogMessage m, int id, int code, void* param) {
  Browser* b = static_cast<Browser*>(param);
  if (m == DialogMessage::kInit) {
    ShowTree(d, b);
    return true;
  }
  if (id == kIdTree && (code == platform::kNotifyLeft || code == platform::kNotifyRight)) {
    FoldKey(d, b, code);
    return true;
  }
  if (id == kIdTree && code == platform::kNotifySelChange) {
    int line = platform::DialogListSelection(d, kIdTree);
    if (line < 0 || line >= static_cast<int>(b->lines.size())) return true;
    Choose(d, b, b->lines[line].path);
    return true;
  }
  if (id == kIdOk) {
    if (b->selected.empty() || !platform::FolderExists(b->selected.c_str()))
      platform::MessageBox(J("不正なフォルダです"), "Error", platform::kMbOk, platform::BoxKind::kMessage);
    else
      platform::EndDialog(d, 1);
    return true;
  }
  if (id == kIdCancel) {
    platform::EndDialog(d, 0);
    return true;
  }
  return false;
}

// The chosen folder goes into the string register when it lies on a fixed disk.
void StoreChosenFolder(const char* target, std::string path) {
  if (!IsDriveRoot(path)) path += "\\";
  if (platform::QueryDriveType(path[0]) != platform::DriveType::kFixed || platform::IsShellFolderDrive(path[0])) {
    ErrorBox(J("ＨＤ以外にはインストールできません"));
    return;
  }
  RegisterRef r = ParseStringRegister(target);
  if (r.kind != RegisterKind::kString || r.number < 0 || r.number >= kStringRegisters) {
    ErrorBox(J("InstSelectFolderGet命令の第１引数が不正です"));
    return;
  }
  if (path.size() > kStringRegisterText) {
    ErrorBoxF(J("インストール先のフォルダ名が長すぎます（%dバイトまで）\n%s"), static_cast<int>(kStringRegisterText),
              path.c_str());
    return;
  }
  SetStringRegister(r.number, path.c_str());
}

}  // namespace

// InstSelectFolderGet(string register). Cancel ends the interpreter thread.
int CmdInstSelectFolderGet() {
  char target[kTokenSize];
  ArgRawLast(target);
  Browser b;
  if (platform::DialogRun(kBrowserDialog, BrowserProcedure, &b) != 1) {
    // the engine's stop request closes it too, and then nobody is told
    if (g_stopRequest.load() == 0) ErrorBox(J("フォルダ選択ダイアログが作成できませんでした"));
    return 0;
  }
  StoreChosenFolder(target, b.selected);
  return 1;
}

}  // namespace qv
