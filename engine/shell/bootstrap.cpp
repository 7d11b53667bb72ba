#include "engine/shell/bootstrap.h"

#include <cstdio>
#include <cstring>
#include <thread>

#include "engine/core/errorbox.h"
#include "engine/core/input.h"
#include "engine/core/process.h"
#include "engine/core/product.h"
#include "engine/core/window_messages.h"
#include "engine/graphics/picture.h"
#include "engine/graphics/surface.h"
#include "engine/save/records.h"
#include "engine/script/interpreter.h"
#include "engine/script/scenario.h"
#include "engine/shell/window_hooks.h"
#include "engine/text/font.h"
#include "platform/clock.h"

namespace qv {

extern int32_t g_globalWriteEnable;

namespace {

std::thread g_interpreterThread;

struct WindowPicture {
  const char* name;
  const char* failure;  // UTF-8
};
const WindowPicture kWindowPictures[kWindowParts] = {
    {"RTWndA", "ウインドウ画像が読み込めませんでした"},
    {"RTWndAM", "ウインドウマスク画像が読み込めませんでした"},
    {"RTWndB", "ウインドウパーツ画像が読み込めませんでした"},
    {"RTWndBM", "ウインドウパーツマスク画像が読み込めませんでした"},
    {"RTWndP", "ウインドウ画像が読み込めませんでした"},
};

const ButtonEntry kButtonTable[kButtons] = {
    {1, 610, 437, 70, 20, 688, 439, 52, 16}, {1, 610, 413, 70, 20, 688, 415, 54, 16},
    {1, 610, 509, 70, 20, 688, 511, 73, 16}, {1, 610, 485, 70, 20, 688, 487, 68, 16},
    {1, 610, 533, 70, 20, 688, 535, 80, 16}, {0, 35, 409, 22, 22, 1, 390, 73, 16},
    {0, 35, 374, 22, 22, 1, 355, 73, 16},    {1, 610, 461, 70, 20, 688, 463, 60, 16},
};

void ClearScriptRegisters() {
  std::memset(g_game.I, 0, sizeof g_game.I);
  for (char* c : g_game.C) c[0] = 0;
}

int LoadWindowPictures() {
  for (int i = 0; i < kWindowParts; ++i) {
    Surface loaded = LoadPicture(kWindowPictures[i].name, g_windowParts[i]);
    g_windowParts[i] = loaded;
    if (!loaded.pixels) {
      ErrorBox(J(kWindowPictures[i].failure));
      return 0;
    }
  }
  for (Surface& s : g_windowParts) {
    s.header.width = 800;
    s.header.height = 600;
  }
  return 1;
}

}  // namespace

void FillButtonTable() { std::memcpy(g_buttons, kButtonTable, sizeof kButtonTable); }

int EngineBootstrap(uint32_t window, const char* scriptFolder, const char* packBaseName) {
  ClearScriptRegisters();
  PackOpenBase(&g_scriptPack, scriptFolder, packBaseName);
  if (g_scriptPack.data == platform::kInvalidFile) {
    ErrorBox(J("スクリプトパックファイルが読み込めませんでした"));
    return 0;
  }
  LoadScenario("QV.dat");
  g_game.callDepth = 0;
  g_game.font = CreateMessageFont(14, 800, 27, 28, J("ＭＳ ゴシック"), 100, g_pictures[kDisplaySurface].dc);
  if (g_game.font.previousObject == 0) {
    ErrorBox(J("フォントが作成できませんでした　異常終了します"));
    return 0;
  }
  if (!LoadWindowPictures()) return 0;
  FillButtonTable();  // the speaker and eye-blink tables came with the game profile
  g_input.skipMode.store(0);
  g_globalWriteEnable = 1;
  g_interpreterThread = platform::StartEngineThread([window] { RunInterpreter(window); });
  return 1;
}

// The pack and the font are released only once the interpreter has ended:
// released first, as the steps were written, a command still running on the
// interpreter thread could read the closed pack or draw with the freed font.
int EngineShutdown() {
  g_stopRequest.store(1);
  platform::NotifyWake();  // the waits that sleep through their idle passes look at it
  if (g_interpreterThread.joinable()) {
    // a message the interpreter sends meanwhile is still run, so that it can reach its exit
    while (g_interpreterEnded.load() == 0) {
      ServiceSentMessage();
      platform::Sleep(1);
    }
    g_interpreterThread.join();
  }
  PackClose(&g_scriptPack);
  ReleaseMessageFont(g_game.font);
  return 1;
}

}  // namespace qv
