// The SDL audio device: SDL's audio thread pulls the mix from the mixer.
#include <SDL.h>

#include "platform/audio.h"
#include "platform/sdl/sdl_backend.h"

namespace platform {

namespace {

SDL_AudioDeviceID g_device = 0;

void Pull(void*, Uint8* stream, int bytes) {
  MixAudio(reinterpret_cast<int16_t*>(stream), bytes / static_cast<int>(sizeof(int16_t) * kMixChannels));
}

}  // namespace

bool StartSdlAudio(int bufferFrames, std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    *error = SDL_GetError();
    return false;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = kMixRate;
  want.format = AUDIO_S16SYS;
  want.channels = kMixChannels;
  want.samples = static_cast<Uint16>(bufferFrames);
  want.callback = Pull;
  g_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  if (!g_device) {
    *error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  UseDeviceAudio();
  SDL_PauseAudioDevice(g_device, 0);
  return true;
}

void StopSdlAudio() {
  if (!g_device) return;
  SDL_CloseAudioDevice(g_device);
  g_device = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  StopAudio();
}

}  // namespace platform
