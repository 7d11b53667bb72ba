#include "engine/media/channel.h"

#include <new>

#include "engine/core/errorbox.h"
#include "platform/audio.h"

namespace qv {

PackRecord g_wavePack;
uint8_t* g_waveBuffer = nullptr;
int32_t g_soundSwitch = 1;
std::mutex g_channelLock;
bool g_channelOpen = false;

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
  platform::StopClip();
  PackOpenBase(&g_wavePack, folder, packName);
  if (g_wavePack.data == platform::kInvalidFile) {
    ErrorBox(J("Ｗａｖｅパックファイルが読み込めませんでした"));
    return 0;
  }
  std::lock_guard<std::mutex> guard(g_channelLock);
  g_channelOpen = true;
  return 1;
}

// The sound stops before the buffer goes.
void CloseSoundChannel() {
  std::lock_guard<std::mutex> guard(g_channelLock);
  platform::StopClip();
  g_channelOpen = false;
  delete[] g_waveBuffer;
  g_waveBuffer = nullptr;
  PackClose(&g_wavePack);
}

}  // namespace qv
