// The records the save file stores whole: fields written through the structs
// land at the byte offsets the file format gives.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "engine/save/records.h"

namespace {

int32_t ReadAt(const void* base, size_t offset) {
  int32_t v;
  std::memcpy(&v, static_cast<const uint8_t*>(base) + offset, 4);
  return v;
}

TEST(Records, GameStateFieldsSitAtTheirOffsets) {
  auto g = std::make_unique<qv::GameState>();
  std::memset(g.get(), 0, sizeof *g);
  g->playTimeOrigin = 0x01020304;
  g->I[1000] = 0x11111111;
  g->textX = 118;
  g->textY = 440;
  g->font.pointSize = 14;
  g->font.charPitch = 27;
  g->backgroundSurface = 5;
  g->saveValue[1] = 0xAB;
  g->choices[9].defined = 1;
  g->scene.composedSurface = 6;
  g->scriptPosition = 0x2222;
  g->statementStart = 0x3333;
  g->callDepth = 2;
  g->callStack[31].returnPosition = 0x4444;
  g->midiState = 6;
  g->inUse = 1;
  std::strcpy(g->C[100], "x");
  std::strcpy(g->scenarioName, "QV.dat");
  const struct {
    size_t offset;
    int32_t value;
  } expected[] = {
      {16, 0x01020304}, {24 + 1000 * 4, 0x11111111}, {16956, 118}, {16960, 440}, {16984 + 20, 14},
      {16984 + 28, 27}, {21728, 5}, {22756 + 9 * 116 + 112, 1}, {24156, 6}, {25704, 0x2222},
      {25708, 0x3333}, {25968, 2}, {25972 + 31 * 260, 0x4444}, {35076, 6}, {35084, 1},
  };
  for (const auto& e : expected) EXPECT_EQ(ReadAt(g.get(), e.offset), e.value) << "offset " << e.offset;
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(g.get());
  EXPECT_EQ(bytes[22753], 0xAB);
  EXPECT_EQ(bytes[4028 + 100 * 128], 'x');
  EXPECT_EQ(std::memcmp(bytes + 25712, "QV.dat", 7), 0);
}

TEST(Records, PersistentStateFieldsSitAtTheirOffsets) {
  auto p = std::make_unique<qv::PersistentState>();
  std::memset(p.get(), 0, sizeof *p);
  p->G[1000] = 7;
  p->checkValue = 9;
  p->messageSpeed = 50;
  p->displayMode = 1;
  p->skipPastChoices = 1;
  p->readFlags[49999] = 1;
  p->records[11].inUse = 1;
  p->records[30].textX = 3;
  const struct {
    size_t offset;
    int32_t value;
  } expected[] = {
      {4000, 7}, {4004, 9}, {4008, 50}, {4068, 1}, {4084, 1}, {4088 + 49999 * 4, 1},
      {204096 + 11 * 35088 + 35084, 1}, {204096 + 30 * 35088 + 16956, 3},
  };
  for (const auto& e : expected) EXPECT_EQ(ReadAt(p.get(), e.offset), e.value) << "offset " << e.offset;
  EXPECT_EQ(sizeof(qv::PersistentState), 1291832u);
}

}  // namespace
