#include "engine/graphics/blink.h"

#include "engine/core/input.h"
#include "engine/core/process.h"
#include "engine/core/product.h"
#include "engine/graphics/gdi.h"
#include "engine/graphics/picture.h"
#include "engine/graphics/surface.h"
#include "engine/save/records.h"
#include "platform/clock.h"

namespace qv {

std::atomic<int32_t> g_blinkEnable{1};

namespace {

// Raises the blink-busy flag once no presentation is under way. Raising before
// testing (and backing off) is what keeps the two copies to the window apart:
// Present raises its own flag and then waits for ours.
void BeginBlinkDrawing() {
  for (;;) {
    g_blinkBusy.store(1);
    if (g_presentBusy.load() == 0) return;
    g_blinkBusy.store(0);
    platform::Sleep(1);
  }
}

void DrawFrame(const CharacterSlot& slot, const BlinkEntry& e, int frame) {
  const int x = e.x + slot.x, y = e.y + slot.y;
  const Surface& display = g_pictures[kDisplaySurface];
  BitBlt(display.dc, x, y, e.width, e.height, g_pictures[kBlinkFrameSurface].dc, 0, frame * e.height);
  BitBlt(kWindowDc, x, y, e.width, e.height, display.dc, x, y);
}

// Open, half, closed, half, open; then a pause of the base pause plus up to
// a second, skipped about one time in five.
void Advance(BlinkState& s, const BlinkEntry& e) {
  const int f = s.frame;
  if (f >= e.frames - 1) {
    s.direction = 1;
    s.frame = f - 1;
  } else if (f > 0) {
    s.frame = s.direction == 0 ? f + 1 : f - 1;
  } else {
    s.direction = 0;
    s.frame = 1;
    if (platform::NowForChoice() % 5 != 0)
      s.lastStep += platform::NowForChoice() % 1000 + static_cast<uint32_t>(g_blinks[0].timing[2]);
  }
}

void StepSlot(const CharacterSlot& slot) {
  const int entry = slot.blinkIndex;
  BlinkState* s = SceneBlinkState(g_game.scene, entry);
  if (s == nullptr) return;
  const BlinkEntry& e = g_blinks[entry];
  const uint32_t now = platform::Now();
  // Measured as a signed difference so that neither the clock's wrap nor a
  // pause that put the last step in the future confuses it.
  if (static_cast<int32_t>(now - s->lastStep) <= g_blinks[0].timing[1]) return;
  s->lastStep = now;
  DrawFrame(slot, e, s->frame);
  Advance(*s, e);
}

}  // namespace

void SetBlinkEnabled(int flag) { g_blinkEnable.store(flag); }

void SetBlinkActive(int32_t flag) {
  g_blinkActive.store(flag);
  g_game.scene.blinkActive = flag;
  // A tick already under way finishes before the caller changes the scene
  // or the frames; the next one sees the flag (it looks again once busy).
  if (flag == 0) {
    while (g_blinkBusy.load() != 0) platform::Sleep(1);
  }
}

void StartPendingBlink() {
  SetBlinkActive(g_game.scene.blinkPending);
  g_game.scene.blinkPending = 0;
}

bool BlinkerWouldStep() {
  return g_blinkActive.load() == 1 && g_blinkEnable.load() == 1 && g_input.skipMode.load() == 0;
}

void BlinkerStep() {
  if (!BlinkerWouldStep()) return;
  BeginBlinkDrawing();
  if (g_blinkActive.load() != 1) {
    g_blinkBusy.store(0);
    return;
  }
  for (const CharacterSlot& slot : g_game.scene.slots) {
    if (slot.blinkIndex != kNoBlink) StepSlot(slot);
  }
  g_blinkBusy.store(0);
}

}  // namespace qv
