// Dialogs made of controls, from templates that are data: the template
// records (what a dialog resource holds), and the model of a dialog that
// runs: where each control is, what it shows, which one has the focus, and
// how keys, the pointer and the wheel change it. Texts here are UTF-8, as a
// resource keeps them; the engine's Shift-JIS is converted by dialog_host.h.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/dialog_box.h"

namespace platform {

enum class ControlKind : uint8_t { kStatic, kGroupBox, kButton, kRadio, kListBox, kTab, kPicture, kTrackbar };

enum : uint32_t {
  kCtlSunken = 1u << 0,    // static: a sunken edge
  kCtlCentre = 1u << 1,    // static: text centred
  kCtlDefault = 1u << 2,   // push button: the default one (Enter)
  kCtlGroup = 1u << 3,     // radio button: begins a new group
  kCtlDisabled = 1u << 4,
  kCtlVScroll = 1u << 5,   // list box: a vertical scroll bar
  kCtlBorder = 1u << 6,    // list box: a border
  kCtlTreeKeys = 1u << 7,  // list box shown as a tree: Left and Right go to the procedure (kNotifyLeft/Right)
};
enum : uint32_t { kDlgCloseBox = 1u << 0 };  // the caption has a close box (system menu)

// One control of a template; the rectangle is in dialog units.
struct ControlTemplate {
  ControlKind kind;
  int id;            // -1 for a label nobody addresses
  const char* text;  // UTF-8; nullptr is empty
  int x, y, w, h;
  uint32_t style;
};

struct DialogResource;
struct TabPageTemplate {
  const char* title;  // UTF-8
  const DialogResource* page;
};

// A dialog template. Dialog units come from the template's font (a quarter
// of its average character width, an eighth of its height) unless baseX and
// baseY give the base units in pixels.
struct DialogResource {
  int id;
  const char* caption;  // UTF-8
  const char* face;     // UTF-8 face name, e.g. "ＭＳ Ｐゴシック"
  int points;
  int w, h;  // the client area, dialog units
  uint32_t style;
  const ControlTemplate* controls;
  int controlCount;
  int baseX = 0, baseY = 0;
  int x = -1, y = -1;  // the frame's place in the 800x600 picture; -1: centred
  // The pages the dialog's tab control shows, each a template of its own whose
  // controls are placed in the tab control's display area.
  const TabPageTemplate* pages = nullptr;
  int pageCount = 0;
};

// What the layout needs of a font: base units and the height of a text line.
struct DialogFontUnits {
  int cx = 6, cy = 12, lineHeight = 12;
};
using DialogUnitsOf = std::function<DialogFontUnits(const char* face, int points)>;

// Dialog units to pixels, rounded as the desktop's MulDiv rounds.
int DialogUnitsToPixels(int units, int base, int divisor);

struct ControlState {
  ControlKind kind = ControlKind::kStatic;
  int id = -1;
  std::string text;
  Rect r;  // picture coordinates
  uint32_t style = 0;
  int page = -1;     // -1: the frame's own control; else the tab page it sits on
  int dialogId = 0;  // the template it came from
  int group = -1;    // radio: index of the first control of its group
  bool enabled = true, checked = false;
  std::vector<std::string> items;  // list box lines
  int selected = -1, top = 0;      // list box: selected line, first visible line
  int lineHeight = 12;
  // trackbar: the range, the position, and the steps of the arrows and the Page keys
  int rangeMin = 0, rangeMax = 100, pos = 0, lineSize = 1, pageSize = 10;
  std::string face;  // the font of the template it came from
  int points = 9;
};

// What the dialog's procedure is told: a control was clicked (push button,
// radio button; id 2 also for Escape and the close box), a list's selection,
// the tab control's page or a trackbar's position changed, or Left or Right
// was pressed in a list box shown as a tree (its procedure folds and unfolds).
enum : int { kNotifyClicked = 0, kNotifySelChange = 1, kNotifyPageChange = 2, kNotifyPosChange = 3, kNotifyLeft = 4,
             kNotifyRight = 5 };
struct DialogNotice {
  int id;
  int code;
};
constexpr int kIdCancelCommand = 2;

enum class DialogHit { kNothing, kControl, kCloseBox, kScrollUp, kScrollDown, kPageUp, kPageDown, kThumb, kTab,
                       kTrackThumb, kTrackBefore, kTrackAfter };

class DialogModel {
 public:
  static constexpr int kListWheelLines = 3;
  static constexpr int kScrollBarWidth = 16;
  static constexpr int kTrackThumbWidth = 11;

  DialogModel(const DialogResource& t, const DialogUnitsOf& units);

  int id() const { return id_; }
  // The id the dialog shows as: the page on show for a dialog with pages.
  int shownId() const;
  const std::string& caption() const { return caption_; }
  bool hasCloseBox() const { return closeBox_.w > 0; }
  const Rect& frame() const { return frame_; }
  const Rect& captionBar() const { return captionBar_; }
  const Rect& closeBox() const { return closeBox_; }
  const std::vector<ControlState>& controls() const { return controls_; }
  const std::vector<std::string>& pageTitles() const { return pageTitles_; }
  int page() const { return page_; }
  int focus() const { return focus_; }    // control index, -1 none
  int pressed() const { return pressed_; }
  bool pressedInside() const { return pressedInside_; }
  bool closePressed() const { return closePressed_; }
  uint64_t version() const { return version_; }
  bool Visible(int index) const;

  // Input from the player (main thread).
  void OnKey(DialogKey key);
  void OnMouseDown(int x, int y);
  void OnMouseUp(int x, int y);
  void OnMouseMove(int x, int y);
  void OnWheel(int x, int y, int notches);  // positive: up
  void Close();  // the close box
  // The headless runner's commands; false when there is no such control.
  bool Press(int id);
  bool Select(int id, int index);
  bool SelectPage(int index);
  bool Slide(int id, int pos);  // a trackbar to a position, as a drag would leave it

  bool TakeNotice(DialogNotice* out);

  // What the procedure does to its controls.
  int Find(int id) const;  // control index, -1 none
  void SetText(int id, const std::string& utf8);
  std::string Text(int id) const;
  void SetChecked(int id, bool on);
  void CheckRadio(int id);  // checks it and unchecks the rest of its group
  bool IsChecked(int id) const;
  void Enable(int id, bool on);
  void ListReset(int id);
  void ListAdd(int id, const std::string& utf8);
  void ListSelect(int id, int index);
  int ListSelection(int id) const;
  int ListCount(int id) const;
  std::string ListText(int id, int index) const;
  int ListTop(int id) const;           // the first line in view
  void ListSetTop(int id, int top);    // kept between 0 and the last full page
  int ListVisibleLines(int id) const;  // 0 when there is no such list
  void TrackbarSetRange(int id, int lo, int hi);  // the position is kept inside it
  void TrackbarSetPos(int id, int pos);           // no notice: the procedure's own change
  int TrackbarPos(int id) const;                  // 0 when there is no such trackbar
  int dragging() const { return dragging_; }      // the trackbar whose thumb is held, -1 none

  // List box geometry, for drawing and hit tests.
  int VisibleLines(const ControlState& c) const;
  Rect ListTextArea(const ControlState& c) const;
  Rect ScrollBar(const ControlState& c) const;  // w 0: none
  Rect Thumb(const ControlState& c) const;
  Rect TabHeader(const ControlState& tab, int page) const;
  Rect TabDisplay(const ControlState& tab) const;
  int TabHeaderHeight() const { return lineHeight_ + 8; }
  // Trackbar geometry: the channel the thumb runs along, and the thumb.
  Rect TrackChannel(const ControlState& c) const;
  Rect TrackThumb(const ControlState& c) const;

 private:
  void AddControls(const DialogResource& t, const DialogFontUnits& u, int originX, int originY, int page);
  void AssignGroups();
  bool TabStop(int index) const;
  void MoveFocus(int step);
  void FocusControl(int index);
  void Click(int index);
  void ChooseRadio(int index);
  void MoveInGroup(int index, int step);
  void MoveSelection(int index, int to);
  void Scroll(int index, int lines);
  void ShowPage(int page, bool notify);
  void MoveTrackbar(int index, int pos);
  int TrackPosAt(const ControlState& c, int x) const;
  DialogHit HitTest(int x, int y, int* index, int* detail) const;
  void Notify(int id, int code);
  void Changed() { ++version_; }

  int id_ = 0;
  std::string caption_;
  Rect frame_, captionBar_, closeBox_;
  std::vector<ControlState> controls_;
  std::vector<std::string> pageTitles_;
  std::vector<int> pageIds_;
  int tabControl_ = -1;
  int page_ = -1;
  int focus_ = -1;
  int pressed_ = -1;
  bool pressedInside_ = false;
  bool closePressed_ = false;
  int dragging_ = -1, dragOffset_ = 0;
  int lineHeight_ = 12;
  uint64_t version_ = 1;
  std::vector<DialogNotice> notices_;
};

}  // namespace platform
