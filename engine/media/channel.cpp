#include "engine/media/channel.h"

#include <cstdio>
#include <new>

#include "engine/core/errorbox.h"

namespace qv {

PackRecord g_wavePack;
uint8_t* g_waveBuffer = nullptr;
int32_t g_soundSwitch = 1;

namespace {
int32_t g_cdSwitch = 0;
int32_t g_bgmWaveSwitch = 0;
int32_t g_cdRequestPending = 0;
}  // namespace

int OpenSoundChannel(const char* folder, const char* packName) {
  if (!folder || !folder[0]) {
    g_soundSwitch = 0;
    return 1;
  }
  g_waveBuffer = new (std::nothrow) uint8_t[kWaveBufferSize]();
  if (!g_waveBuffer) {
    ErrorBox(J("ＷａｖｅＢｕｆｆｅｒが取得できませんでした。\n強制終了します"));
    return 0;
  }
  PackOpenBase(&g_wavePack, folder, packName);
  if (g_wavePack.data == platform::kInvalidFile) {
    ErrorBox(J("Ｗａｖｅパックファイルが読み込めませんでした"));
    return 0;
  }
  return 1;
}

void CloseSoundChannel() {
  delete[] g_waveBuffer;
  g_waveBuffer = nullptr;
}

void ResetMusicDevices(uint32_t, const char* mediaRoot) {
  if (!mediaRoot || !mediaRoot[0])
    g_cdSwitch = 0;
  else
    g_cdRequestPending = 0;
  g_bgmWaveSwitch = 0;
}

// Nothing in the game turns the CD-audio or streamed-wave players on, so
// there is never a request to serve.
int PollMedia(uint32_t) { return 1; }

void CloseMusicDevices(uint32_t) {
  g_cdSwitch = 0;
  g_bgmWaveSwitch = 0;
}

}  // namespace qv
