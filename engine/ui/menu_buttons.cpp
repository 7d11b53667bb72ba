#include "engine/ui/menu_buttons.h"

#include "engine/core/input.h"
#include "engine/core/process.h"
#include "engine/core/product.h"
#include "engine/graphics/gdi.h"
#include "engine/graphics/pixelops.h"
#include "engine/save/records.h"
#include "engine/script/registers.h"
#include "platform/clock.h"

namespace qv {

namespace {

constexpr uint32_t kHelpDelayMs = 1000;
constexpr int kHighlightLook = 2, kHighlightMask = 3, kHelpPictures = 4;  // window-part surfaces

const Surface& Display() { return g_pictures[kDisplaySurface]; }

void CopyRect(const Surface& dst, const Surface& src, int x, int y, int w, int h) {
  BitBlt(dst.dc, x, y, w, h, src.dc, x, y);
}

void EraseHelp(int entry, const WorkPictures& w) {
  if (entry < 0) return;
  const ButtonEntry& b = g_buttons[entry];
  CopyRect(Display(), w.clean, b.lightX, b.lightY, b.lightW, b.lightH);
}

void ShowHelp(int entry) {
  const ButtonEntry& b = g_buttons[entry];
  CopyRect(Display(), g_windowParts[kHelpPictures], b.lightX, b.lightY, b.lightW, b.lightH);
}

bool PointerIn(uint32_t window, const ButtonEntry& b) {
  return IsCursorIn(window, b.hitX, b.hitY, b.hitX + b.hitW, b.hitY + b.hitH) != 0;
}

void UpdateHelp(ButtonHover* hover, int under, const WorkPictures& w) {
  uint32_t now = platform::Now();
  if (under != hover->under) {
    EraseHelp(hover->under, w);
    hover->under = under;
    hover->since = now;
    hover->helpShown = false;
    return;
  }
  if (under >= 0 && !hover->helpShown && now - hover->since > kHelpDelayMs) {
    ShowHelp(under);
    hover->helpShown = true;
  }
}

}  // namespace

void MakeWorkPictures(WorkPictures* w) {
  const Surface& display = Display();
  w->asWas = CopySurface(display.dc, display);
  w->clean = CopySurface(display.dc, display);
  int32_t background = g_game.backgroundSurface;
  if (background >= 0 && background < kPictureSurfaces)
    w->highlight = CopySurface(display.dc, g_pictures[background]);
  else
    w->highlight = CreateSurface(display.dc, 800, 600);
  DrawMasked(w->highlight, 0, 0, g_windowParts[kHighlightLook], 0, 0, 800, 600, g_windowParts[kHighlightMask], 0, 0);
}

void ReleaseWorkPictures(const WorkPictures& w) {
  ReleaseSurface(w.asWas);
  ReleaseSurface(w.highlight);
  ReleaseSurface(w.clean);
}

int ButtonPass(uint32_t window, ButtonHover* hover, const WorkPictures& w, unsigned inactive) {
  int under = -1, clicked = -1;
  for (int e = 0; e < kButtons; ++e) {
    const ButtonEntry& b = g_buttons[e];
    if (b.enabled != 1) continue;
    if (!PointerIn(window, b)) {
      CopyRect(Display(), w.asWas, b.hitX, b.hitY, b.hitW, b.hitH);
      continue;
    }
    if (inactive & ButtonBit(e)) continue;
    CopyRect(Display(), w.highlight, b.hitX, b.hitY, b.hitW, b.hitH);
    under = e;
    if (clicked < 0 && TakeClickIn(b.hitX, b.hitY, b.hitX + b.hitW, b.hitY + b.hitH)) clicked = e;
  }
  UpdateHelp(hover, under, w);
  return clicked;
}

uint32_t MsUntilHelp(const ButtonHover& hover) {
  if (hover.under < 0 || hover.helpShown) return platform::kNoDeadline;
  return platform::MsUntil(hover.since + kHelpDelayMs + 1);
}

void RestartHelpTimer(ButtonHover* hover, const WorkPictures& w) {
  if (hover->helpShown) EraseHelp(hover->under, w);
  hover->since = platform::Now();
  hover->helpShown = false;
}

int InNormalPlay() { return g_globalWriteEnable == 1 ? 1 : 0; }

}  // namespace qv
