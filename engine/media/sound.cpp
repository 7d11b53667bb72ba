#include "engine/media/sound.h"

#include <cstdio>
#include <vector>

#include "engine/core/errorbox.h"
#include "engine/media/channel.h"
#include "engine/media/wave.h"
#include "engine/save/persistent.h"
#include "engine/save/records.h"
#include "platform/audio.h"
#include "platform/fs.h"
#include "platform/trace.h"

namespace qv {

namespace {

enum class Loaded { kDecoded, kNotRead, kNotPlayable, kChannelClosed };

// Reads the sound into the buffer (the loose file first, then the pack) and
// decodes it. Called with the channel's lock held; shows no box.
Loaded LoadSound(const char* name, std::vector<int16_t>* pcm) {
  g_waveBuffer[0] = 0;
  char path[600];
  std::snprintf(path, sizeof path, "Wave\\%s.wav", name);
  char member[600];
  std::snprintf(member, sizeof member, "%s.wav", name);
  uint32_t size = 0;
  bool read = false;
  platform::FileHandle file = platform::FileOpen(path, platform::kRead, platform::kOpenExisting);
  if (file != platform::kInvalidFile) {
    platform::FileRead(file, g_waveBuffer, kWaveBufferSize, &size);  // a longer file is cut at the buffer's end
    platform::FileClose(file);
    read = true;
  } else {
    // a member larger than the buffer is refused before anything is read
    int entry = PackFindEntry(&g_wavePack, member);
    if (entry >= 0 && g_wavePack.index[entry].size <= kWaveBufferSize) {
      int got = PackRead(&g_wavePack, member, g_waveBuffer, kWaveBufferSize, nullptr);
      if (got >= 0) {
        size = static_cast<uint32_t>(got);
        read = true;
      }
    }
  }
  int ok = DecodeWave(g_waveBuffer, size, pcm);
  if (!read) return Loaded::kNotRead;
  return ok ? Loaded::kDecoded : Loaded::kNotPlayable;
}

// Stops what the channel plays and, unless mode is 3, plays the sound once
// (1) or looping (2).
Loaded StopAndPlay(const char* name, int mode) {
  std::vector<int16_t> pcm;
  std::lock_guard<std::mutex> guard(g_channelLock);
  if (!g_channelOpen) return Loaded::kChannelClosed;
  platform::StopClip();
  g_waveBuffer[0] = 0;
  if (mode == 3) return Loaded::kDecoded;
  Loaded loaded = LoadSound(name, &pcm);
  if (loaded == Loaded::kDecoded) platform::PlayClip(pcm.data(), pcm.size() / 2, mode == 2);
  return loaded;
}

}  // namespace

int PlaySoundClip(const char* name, int mode) {
  platform::TraceEvent("sound").Sjis("name", name).Int("mode", mode);
  if (g_soundSwitch == 0 || g_persist.voiceOn != 1) return 1;
  if (mode != 1 && mode != 2 && mode != 3) return 1;
  Loaded loaded = StopAndPlay(name, mode);
  if (loaded == Loaded::kChannelClosed) return 1;
  // The boxes wait for the player: never with the channel's lock held.
  if (loaded == Loaded::kNotRead) {
    char member[600];
    std::snprintf(member, sizeof member, "%s.wav", name);
    ErrorBoxF(J("%sファイルが読み込めませんでした"), member);
  }
  if (loaded != Loaded::kDecoded) ErrorBox(J("Ｗａｖ再生できませんでした"));
  return 1;
}

int ReplayVoice(const char* name) {
  if (g_soundSwitch == 0 || g_persist.voiceOn != 1 || !name[0]) return 0;
  return StopAndPlay(name, 1) == Loaded::kDecoded ? 1 : 0;
}

}  // namespace qv
