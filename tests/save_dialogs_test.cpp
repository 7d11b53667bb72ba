// The save and load dialogs' templates laid out with the real dialog font:
// every control the dialogs address is there once, the twelve slot radios
// make one group, the texts are the dialogs' own, and nothing overlaps or
// leaves the frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/ui/save_dialogs.h"
#include "platform/dialog_controls.h"
#include "platform/dialog_paint.h"

namespace {

using platform::ControlKind;
using platform::ControlState;

platform::DialogModel Layout(const platform::DialogResource& t) {
  // kept for the whole process: the font service it draws with is torn down at exit before statics would be
  static platform::ControlPainter* painter = new platform::ControlPainter;
  return platform::DialogModel(t, [](const char* face, int points) { return painter->UnitsOf(face, points); });
}

bool Overlap(const platform::Rect& a, const platform::Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool Inside(const platform::Rect& inner, const platform::Rect& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}

struct Expected {
  const platform::DialogResource& (*resource)();
  int id;
  const char* caption;
  std::map<int, std::string> buttons;
  std::vector<std::string> labels;  // texts of the unaddressed labels besides the slot numbers
};

class SaveDialogLayout : public ::testing::TestWithParam<int> {};

const Expected kExpected[] = {
    {qv::SaveDialogTemplate, 107, "Save Menu", {{1030, "セーブ"}, {1031, "削除"}},
     {"セーブする場所を選んでセーブボタンを押して下さい。", "※データを削除する場合は削除したい所を",
      "選択して「削除」ボタンを押して下さい。"}},
    {qv::LoadDialogTemplate, 108, "Load Menu", {{1050, "ロード"}},
     {"ロードするデータを選択して、「ロード」ボタンを押して下さい"}},
};

TEST_P(SaveDialogLayout, ControlsTextsAndPlaces) {
  const Expected& e = kExpected[GetParam()];
  const platform::DialogResource& t = e.resource();
  EXPECT_EQ(t.id, e.id);
  EXPECT_STREQ(t.caption, e.caption);
  EXPECT_EQ(t.w, 279);
  EXPECT_EQ(t.h, 195);
  platform::DialogModel m = Layout(t);
  std::map<int, const ControlState*> byId;
  std::vector<std::string> labels;
  for (const ControlState& c : m.controls()) {
    EXPECT_TRUE(Inside(c.r, m.frame())) << c.id << " " << c.text;
    if (c.id < 0) {
      labels.push_back(c.text);
      continue;
    }
    EXPECT_EQ(byId.count(c.id), 0u) << "twice: " << c.id;
    byId[c.id] = &c;
  }
  for (int id : {1066, 1067, 1068}) ASSERT_TRUE(byId.count(id)) << id;
  const int group = byId.count(1002) ? byId[1002]->group : -2;
  for (int k = 0; k < 12; ++k) {
    ASSERT_TRUE(byId.count(1002 + k) && byId.count(1036 + k) && byId.count(1053 + k)) << k;
    const ControlState& radio = *byId[1002 + k];
    EXPECT_EQ(radio.kind, ControlKind::kRadio);
    EXPECT_EQ(radio.text, "NO DATA");
    EXPECT_EQ(radio.group, group) << "slot " << k + 1 << " is not in the slots' group";
    // the slot's radio and its two lines stay clear of each other and of every other slot
    for (int j = 0; j < 12; ++j)
      for (int a : {1002, 1036, 1053})
        for (int b : {1002, 1036, 1053})
          if (j != k || a != b) {
            EXPECT_FALSE(Overlap(byId[a + k]->r, byId[b + j]->r)) << a + k << " " << b + j;
          }
  }
  for (const auto& [id, text] : e.buttons) {
    ASSERT_TRUE(byId.count(id)) << id;
    EXPECT_EQ(byId[id]->kind, ControlKind::kButton);
    EXPECT_EQ(byId[id]->text, text);
  }
  for (int other : {1030, 1031, 1050})
    if (!e.buttons.count(other)) {
      EXPECT_EQ(byId.count(other), 0u) << other;
    }
  std::vector<std::string> expectedLabels = e.labels;
  for (int n = 1; n <= 12; ++n) expectedLabels.push_back(std::to_string(n));
  std::sort(labels.begin(), labels.end());
  std::sort(expectedLabels.begin(), expectedLabels.end());
  EXPECT_EQ(labels, expectedLabels);
}

INSTANTIATE_TEST_SUITE_P(SaveAndLoad, SaveDialogLayout, ::testing::Values(0, 1));

}  // namespace
