// In-process fixture for the graphics code: the fixed surfaces made fresh,
// an empty scene, the simulated clock with the test's thread registered, the
// CG folder on a temporary drive C:, and the window's presents recorded from
// the trace.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/input.h"
#include "engine/core/process.h"
#include "engine/core/product.h"
#include "engine/graphics/blink.h"
#include "engine/graphics/picture.h"
#include "engine/graphics/surface.h"
#include "engine/save/records.h"
#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/trace.h"
#include "platform/window.h"
#include "tests/support/game.h"
#include "tests/support/support.h"

namespace qvtest {

struct PresentCall {
  int x, y, w, h, sx, sy;
  int64_t t;
};

class GraphicsFixture : public ::testing::Test {
 protected:
  static constexpr uint32_t kClockOrigin = 100000;

  void SetUp() override {
    previousBackend_ = platform::CurrentBackend();
    OnPresent() = nullptr;
    platform::SetBackend(&backend_);
    platform::ResetClockForTests();
    platform::UseSimulatedClock(kClockOrigin);
    platform::RegisterMainThread();
    platform::ResetFsForTests();
    platform::MapDrive('C', dir.path);
    MakeFolders(dir / "CG");
    std::snprintf(qv::g_paths.cgFolder, sizeof qv::g_paths.cgFolder, "C:\\CG\\");
    for (qv::Surface& s : qv::g_pictures) s = qv::CreateSurface(qv::kWindowDc, 800, 600);
    for (qv::Surface& s : qv::g_windowParts) s = qv::CreateSurface(qv::kWindowDc, 800, 600);
    qv::g_decode = qv::CreateSurface(qv::kWindowDc, 2048, 2048);
    std::memset(&qv::g_game, 0, sizeof qv::g_game);
    qv::g_persist.effectQuality = 0;
    std::memset(qv::g_blinks, 0, sizeof qv::g_blinks);
    qv::g_blinks[0].timing[1] = 50;
    qv::g_blinks[0].timing[2] = 500;
    std::memset(qv::g_keyState, 0, sizeof qv::g_keyState);
    qv::g_input.skipMode = 0;
    qv::g_input.leftClick = 0;
    qv::g_input.rightClick = 0;
    qv::g_input.wheel = 0;
    qv::g_stopRequest = 0;
    qv::SetBlinkEnabled(1);
    qv::SetBlinkActive(0);
    qv::g_presentBusy = 0;
    qv::g_blinkBusy = 0;
    PaintWindow(0);
  }

  void TearDown() override {
    StopTrace();
    for (qv::Surface& s : qv::g_pictures) qv::ReleaseSurface(s);
    for (qv::Surface& s : qv::g_windowParts) qv::ReleaseSurface(s);
    qv::ReleaseSurface(qv::g_decode);
    platform::UnregisterThisThread();
    platform::ResetClockForTests();
    platform::ResetFsForTests();
    OnPresent() = nullptr;
    platform::SetBackend(previousBackend_);
  }

  // Called after every copy into the window that changed something.
  static std::function<void()>& OnPresent() {
    static std::function<void()> f;
    return f;
  }

  static void Fill(const qv::Surface& s, uint16_t v) {
    for (long i = 0; i < static_cast<long>(s.header.width) * s.header.height; ++i) s.pixels[i] = v;
  }
  static void Fill(int picture, uint16_t v) { Fill(qv::g_pictures[picture], v); }
  static uint16_t At(const qv::Surface& s, int x, int y) { return *qv::PixelAt(s, x, y); }
  static uint16_t At(int picture, int x, int y) { return At(qv::g_pictures[picture], x, y); }
  template <class F>
  static void Paint(int picture, F f) {
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x) *qv::PixelAt(qv::g_pictures[picture], x, y) = static_cast<uint16_t>(f(x, y));
  }
  static uint16_t WindowAt(int x, int y) {
    static uint16_t image[800 * 600];
    platform::CopyBackingImage(image);
    return image[static_cast<long>(599 - y) * 800 + x];
  }
  // Paints the whole window with v, as if the display had been presented.
  static void PaintWindow(uint16_t v) {
    qv::Surface s = qv::CreateSurface(qv::kWindowDc, 800, 600);
    Fill(s, v);
    platform::PresentToWindow(s.pixels, 800, 600, 0, 0, 800, 600, 0, 0);
    qv::ReleaseSurface(s);
  }
  static uint32_t Now() { return platform::Now(); }

  // A loose picture file in the CG folder.
  void AddPicture(const std::string& name, const std::string& bmp) { WriteFile(dir / "CG/" + name + ".bmp", bmp); }

  void StartTrace() {
    platform::OpenTrace((dir / "trace.jsonl").c_str());
    platform::SetPresentTracing(true);
    tracing_ = true;
  }
  // The presents since StartTrace, in order.
  std::vector<PresentCall> StopTrace() {
    std::vector<PresentCall> calls;
    if (!tracing_) return calls;
    tracing_ = false;
    platform::SetPresentTracing(false);
    platform::CloseTrace();
    std::string text = ReadFile(dir / "trace.jsonl");
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      json line = json::parse(text.substr(start, end - start));
      if (line.value("ev", "") == "present")
        calls.push_back({line["x"], line["y"], line["w"], line["h"], line["sx"], line["sy"], line["t"]});
      start = end + 1;
    }
    return calls;
  }

  TempDir dir;

 private:
  static void Invalidate(int, int, int, int) {
    if (OnPresent()) OnPresent()();
  }
  bool tracing_ = false;
  platform::Backend* previousBackend_ = nullptr;
  platform::Backend backend_{"graphics-test", nullptr, nullptr, Invalidate, nullptr, 1024, 768, 32};
};

}  // namespace qvtest
