// The gallery screens' keyboard tables, case by case from the screens' rules,
// and the dissolve's cells.
#include <gtest/gtest.h>

#include <vector>

#include "engine/extras/dissolve.h"
#include "engine/extras/navigation.h"
#include "engine/extras/scene_menu.h"
#include "tests/support/test_surface.h"

namespace {

using qv::NavKey;
constexpr NavKey D = qv::kNavDown, U = qv::kNavUp, R = qv::kNavRight, L = qv::kNavLeft;

struct Move {
  int from;
  NavKey key;
  int to;
};

TEST(CgMenuNavigation, EveryRule) {
  const Move moves[] = {
      {-1, D, -1}, {0, D, 3}, {1, D, 4}, {2, D, 5}, {3, D, 7}, {4, D, 8}, {5, D, 9}, {6, D, 9},
      {7, D, 10}, {8, D, 10}, {9, D, 10}, {10, D, 10},
      {-1, U, -1}, {0, U, 0}, {2, U, 2}, {3, U, 0}, {4, U, 0}, {5, U, 1}, {6, U, 2}, {7, U, 4},
      {8, U, 5}, {9, U, 6}, {10, U, 9},
      {-1, R, 0}, {0, R, 1}, {9, R, 10}, {10, R, 10},
      {-1, L, -1}, {0, L, 0}, {1, L, 0}, {10, L, 9},
  };
  for (const Move& m : moves) EXPECT_EQ(qv::CgMenuMove(m.from, m.key), m.to) << m.from << " key " << m.key;
}

struct PageMove {
  int page, count, from;
  NavKey key;
  int to;
};

int Pages(int count) { return count <= 9 ? 1 : (count + 8) / 9; }

TEST(CgPageNavigation, EveryRuleAndThePageEdges) {
  const PageMove moves[] = {
      // a full middle page of a 37-picture category (pages 0-4)
      {1, 37, -1, D, -1}, {1, 37, 0, D, 3}, {1, 37, 5, D, 8}, {1, 37, 8, D, 11},
      {1, 37, 6, D, 9}, {1, 37, 7, D, 10},
      {1, 37, 3, U, 0}, {1, 37, 8, U, 5}, {1, 37, 0, U, 0}, {1, 37, 9, U, 6}, {1, 37, 10, U, 7},
      {1, 37, 11, U, 8}, {1, 37, -1, U, -1},
      {1, 37, -1, R, 0}, {1, 37, 8, R, 9}, {1, 37, 9, R, 10}, {1, 37, 11, R, 11},
      {1, 37, 11, L, 10}, {1, 37, 9, L, 8}, {1, 37, 0, L, 0}, {1, 37, -1, L, -1},
      // the first page: no previous-page button
      {0, 37, 6, D, 10}, {0, 37, 7, D, 10}, {0, 37, 8, R, 10}, {0, 37, 10, L, 8},
      // the last page of 37 pictures holds slot 0 only
      {4, 37, 0, D, 11}, {4, 37, 0, R, 11}, {4, 37, 9, R, 11}, {4, 37, 11, L, 9},
      {4, 37, 9, L, 0}, {4, 37, 9, U, 0}, {4, 37, 10, U, 0}, {4, 37, 11, U, 0},
      {4, 37, 7, D, 9},
      // the last page of 45 pictures (slots 0-8): 6 and 7 keep their rules
      {4, 45, 6, D, 9}, {4, 45, 7, D, 9}, {4, 45, 8, D, 11}, {4, 45, 8, R, 9},
      // a last page with slots 0-4: Up from a button to a slot that is missing
      {1, 14, 10, U, 4}, {1, 14, 11, U, 4}, {1, 14, 9, U, 4}, {1, 14, 2, D, 11}, {1, 14, 4, R, 11},
      {1, 14, 9, L, 4},
      // one page only: neither page button is ever selected
      {0, 5, 6, D, 11}, {0, 5, 8, R, 11}, {0, 5, 11, L, 4}, {0, 5, 4, R, 11},
  };
  for (const PageMove& m : moves) {
    qv::CgPageShape s{m.page, Pages(m.count), m.count};
    EXPECT_EQ(qv::CgPageMove(m.from, m.key, s), m.to)
        << "page " << m.page << " of " << m.count << ", from " << m.from << " key " << m.key;
  }
}

TEST(CgPageNavigation, TheLastPageOf37NeverSelectsSlots1To8) {
  qv::CgPageShape s{4, 5, 37};
  for (int from = -1; from <= 11; ++from) {
    if ((from >= 1 && from <= 8) || from == 10) continue;  // never selectable there
    for (NavKey key : {D, U, R, L}) {
      int to = qv::CgPageMove(from, key, s);
      EXPECT_FALSE(to >= 1 && to <= 8) << from << " key " << key << " -> " << to;
      EXPECT_NE(to, 10) << "no next page after the last";
    }
  }
}

struct SceneMove {
  int page, from;
  NavKey key;
  int to;
};

TEST(SceneMenuNavigation, EveryRuleAndPage6) {
  const SceneMove moves[] = {
      {1, -1, D, -1}, {1, 0, D, 2}, {1, 3, D, 5}, {1, 4, D, 6}, {0, 4, D, 7}, {1, 5, D, 7}, {1, 8, D, 8},
      {1, 2, U, 0}, {1, 5, U, 3}, {1, 0, U, 0}, {1, 6, U, 3}, {1, 7, U, 4}, {1, 8, U, 5}, {1, -1, U, -1},
      {0, 5, R, 7}, {1, 5, R, 6}, {1, -1, R, 0}, {1, 8, R, 8}, {1, 6, R, 7},
      {0, 7, L, 5}, {1, 7, L, 6}, {1, 6, L, 5}, {1, 0, L, 0}, {1, -1, L, -1},
      // page 6 holds scenes 36-40: slot 5 never exists
      {6, 4, D, 6}, {6, 3, D, 8}, {6, 4, R, 8}, {6, 6, R, 8}, {6, 8, L, 6}, {6, 6, L, 4},
      {6, 8, U, 4}, {6, 6, U, 3}, {6, 7, U, 4},
  };
  for (const SceneMove& m : moves)
    EXPECT_EQ(qv::ScenePageMove(m.from, m.key, m.page), m.to) << "page " << m.page << " from " << m.from << " key " << m.key;
  for (int from = -1; from <= 8; ++from)
    for (NavKey key : {D, U, R, L}) EXPECT_NE(qv::ScenePageMove(from, key, 6), 5) << from << " key " << key;
}

TEST(SceneMenuNavigation, UnlockRegistersLeaveGapsOfFour) {
  std::vector<int> registers;
  for (int scene = 0; scene < qv::kScenes; ++scene) registers.push_back(qv::SceneUnlockRegister(scene));
  EXPECT_EQ(registers.front(), 101);
  EXPECT_EQ(registers[5], 106);
  EXPECT_EQ(registers[6], 111);
  EXPECT_EQ(registers[35], 156);
  EXPECT_EQ(registers.back(), 165);
}

TEST(MusicRoomNavigation, EveryRule) {
  const Move moves[] = {
      {-1, D, 2}, {0, D, 3}, {2, D, 5}, {3, D, 6}, {5, D, 6}, {6, D, 6}, {7, D, 6},
      {-1, U, 0}, {5, U, 2}, {2, U, 0}, {7, U, 4},
      {-1, R, 0}, {5, R, 6}, {6, R, 7}, {7, R, 7},
      {-1, L, -1}, {0, L, 0}, {7, L, 6},
  };
  for (const Move& m : moves) EXPECT_EQ(qv::MusicRoomMove(m.from, m.key), m.to) << m.from << " key " << m.key;
}

// After each step exactly two more pixels of every 4 x 4 cell are new; after
// the eighth all sixteen are, and none was written twice out of place.
TEST(GalleryDissolve, EachStepTakesTwoPixelsOfEveryCell) {
  qvtest::TestSurface source(800, 600), target(800, 600);
  source.Fill(0x7FFF);
  for (int step = 0; step < qv::kDissolveSteps; ++step) {
    qv::DissolveStep(source.s, target.s, step);
    for (int cy = 0; cy < 600; cy += 4 * 37)
      for (int cx = 0; cx < 800; cx += 4 * 41) {
        int fresh = 0;
        for (int y = 0; y < 4; ++y)
          for (int x = 0; x < 4; ++x) fresh += target.Get(cx + x, cy + y) == 0x7FFF;
        ASSERT_EQ(fresh, 2 * (step + 1)) << "step " << step << " cell " << cx << "," << cy;
      }
  }
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) ASSERT_EQ(target.Get(x, y), 0x7FFF) << x << "," << y;
}

}  // namespace
