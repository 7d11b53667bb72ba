// CD audio from tracks a player ripped from the disc, and streamed wave
// music from the working folder. Both play through the mixer's one music
// stream (a new piece of either kind replaces the other); requests from the
// interpreter wait, pending, for the main loop's poll, which decodes and
// starts them, so the interpreter never waits on a decoder.
#include "engine/media/music.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "engine/core/errorbox.h"
#include "engine/core/process.h"
#include "engine/core/product.h"
#include "engine/media/channel.h"
#include "engine/media/midi.h"
#include "engine/save/persistent.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/fs.h"
#include "platform/movie.h"
#include "platform/trace.h"

namespace qv {

namespace {

enum class Stream { kNone, kCd, kWave };

struct MusicState {
  std::mutex lock;  // the requests: written by the interpreter, taken by the poll
  int32_t cdSwitch = 0, bgmWaveSwitch = 0;
  int32_t cdPending = 0, cdTrack = 0, cdRepeat = 0;
  int32_t wavePending = 0, waveRepeat = 0;
  char waveName[260] = {};
  // The main thread's own: what the stream plays now.
  Stream playing = Stream::kNone;
  int32_t playingTrack = 0;
  std::atomic<int32_t> cdSeconds{0}, waveSeconds{0};
};

MusicState& S() {
  static MusicState state;
  return state;
}

const char* const kTrackExtensions[] = {"ogg", "flac", "mp3", "wav"};

// "Track%02d" with the first extension found: the game folder's CD folder,
// then the media drive's CD folder, then the media drive's root.
bool FindTrack(int32_t track, std::string* found) {
  const char* folders[3][2] = {{g_paths.gameFolder, "CD\\"}, {g_paths.mediaRoot, "CD\\"}, {g_paths.mediaRoot, ""}};
  for (auto& folder : folders) {
    if (!folder[0][0]) continue;
    for (const char* ext : kTrackExtensions) {
      char path[700];
      std::snprintf(path, sizeof path, "%s%sTrack%02d.%s", folder[0], folder[1], static_cast<int>(track), ext);
      if (platform::FileExists(path)) {
        *found = path;
        return true;
      }
    }
  }
  return false;
}

void TraceCd(int32_t track, const char* event, bool missing = false) {
  platform::TraceEvent e("cd");
  e.Int("track", track).Utf8("event", event);
  if (missing) e.Int("missing", 1);
}

void TraceWave(const char* name, const char* event) {
  platform::TraceEvent("bgmwave").Sjis("name", name).Utf8("event", event);
}

void StopStream(MusicState& s, Stream kind) {
  if (s.playing != kind) return;
  platform::MusicStop();
  s.playing = Stream::kNone;
}

// A missing or unreadable track never holds the script and shows no box.
void ServeCd(MusicState& s, int32_t request, int32_t track, bool repeat) {
  if (request == 3) {
    if (s.playing == Stream::kCd) TraceCd(s.playingTrack, "stop");
    StopStream(s, Stream::kCd);
    return;
  }
  std::string path, error;
  std::vector<int16_t> pcm;
  if (!FindTrack(track, &path)) {
    TraceCd(track, "play", true);
    return;
  }
  if (!platform::DecodeAudioFile(path, &pcm, &error)) {
    TraceCd(track, "fail");
    return;
  }
  platform::MusicPlay(std::move(pcm), repeat);
  s.playing = Stream::kCd;
  s.playingTrack = track;
  TraceCd(track, "play");
}

void ServeWave(MusicState& s, int32_t request, const char* name, bool repeat) {
  if (request == 9) {
    if (s.playing == Stream::kWave) TraceWave(name, "stop");
    StopStream(s, Stream::kWave);
    return;
  }
  std::string folder = platform::WorkingFolder();
  std::string error;
  std::vector<int16_t> pcm;
  bool exists = platform::FileExists(name);
  if (!exists || !platform::DecodeAudioFile(name, &pcm, &error)) {
    // the media system's numbers: the file is not there, or it is not a sound it can play
    int code = exists ? 296 : 275;
    const char* why = exists ? "ファイルを再生できません。" : "指定されたファイルが見つかりません。";
    std::string full = platform::Utf8ToSjis(folder.c_str()) + "\\" + name;
    TraceWave(name, "fail");
    ErrorBoxF(J("ＷＡＶＥ再生できません FileName %s error code %d %s"), full.c_str(), code, J(why));
    return;
  }
  platform::MusicPlay(std::move(pcm), repeat);
  s.playing = Stream::kWave;
  TraceWave(name, "play");
}

}  // namespace

int GetCdPlayTime(uint32_t, int32_t* out) {
  MusicState& s = S();
  *out = s.cdSeconds.load();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.cdPending;
}

// Nothing advances the MIDI play time: it reads 0, as it always did.
int GetMidiPlayTime(uint32_t, int32_t* out) {
  *out = 0;
  return 0;
}

int GetBgmWavePlayTime(uint32_t, int32_t* out) {
  *out = S().waveSeconds.load();
  return 0;
}

void RequestCdAudio(uint32_t, int32_t track, int mode) {
  MusicState& s = S();
  std::lock_guard<std::mutex> guard(s.lock);
  s.cdSeconds.store(0);
  if (!s.cdSwitch) return;  // no player: nothing may stay pending
  s.cdPending = mode;
  s.cdTrack = track;
  s.cdRepeat = mode == 2;
  platform::NotifyWindowWake();  // the main loop's poll serves it
}

void RequestBgmWave(uint32_t, const char* name, int mode) {
  MusicState& s = S();
  std::lock_guard<std::mutex> guard(s.lock);
  if (!s.bgmWaveSwitch) return;
  s.wavePending = mode;
  s.waveRepeat = mode == 8;
  std::snprintf(s.waveName, sizeof s.waveName, "%s", name);
  platform::NotifyWindowWake();
}

// Both players are there whatever the media root says: CD tracks come from
// the game folder's rips first.
void ResetMusicDevices(uint32_t, const char* mediaRoot) {
  (void)mediaRoot;
  MusicState& s = S();
  {
    std::lock_guard<std::mutex> guard(s.lock);
    s.cdSwitch = 1;
    s.bgmWaveSwitch = 1;
    s.cdPending = 0;
    s.wavePending = 0;
  }
  std::string error;
  if (!platform::SoundFontLoaded() && !platform::LoadSoundFont(g_profile.soundFont, &error))
    platform::TraceEvent("midi").Utf8("event", "nosoundfont").Utf8("why", error);
}

int PollMedia(uint32_t) {
  MusicState& s = S();
  int32_t cd, track, wave;
  bool cdRepeat, waveRepeat;
  char name[260];
  {
    std::lock_guard<std::mutex> guard(s.lock);
    cd = s.cdPending;
    track = s.cdTrack;
    cdRepeat = s.cdRepeat;
    wave = s.wavePending;
    waveRepeat = s.waveRepeat;
    std::memcpy(name, s.waveName, sizeof name);
    s.wavePending = 0;
  }
  if (cd && track == s.playingTrack && s.playing == Stream::kCd && cd != 3 && platform::MusicPlaying()) {
    platform::MusicSetRepeat(cdRepeat);  // the track already playing only changes its repeat
  } else if (cd) {
    ServeCd(s, cd, track, cdRepeat);
  }
  if (cd) {
    std::lock_guard<std::mutex> guard(s.lock);
    if (s.cdPending == cd && s.cdTrack == track) s.cdPending = 0;
  }
  if (wave) ServeWave(s, wave, name, waveRepeat);
  if (s.playing != Stream::kNone && !platform::MusicPlaying()) {
    if (s.playing == Stream::kCd) TraceCd(s.playingTrack, "end");
    s.playing = Stream::kNone;
  }
  int32_t seconds = s.playing == Stream::kNone ? 0 : static_cast<int32_t>(platform::MusicPositionMs() / 1000);
  s.cdSeconds.store(s.playing == Stream::kCd ? seconds : s.cdSeconds.load());
  s.waveSeconds.store(s.playing == Stream::kWave ? seconds : s.waveSeconds.load());
  DeliverMidiNotices();
  return 1;
}

uint32_t MsUntilMediaPollActs() {
  MusicState& s = S();
  {
    std::lock_guard<std::mutex> guard(s.lock);
    if (s.cdPending || s.wavePending) return 0;
  }
  return platform::MsUntilMusicChanges();
}

bool MediaNeedsPolling() {
  MusicState& s = S();
  {
    std::lock_guard<std::mutex> guard(s.lock);
    if (s.cdPending || s.wavePending) return true;
  }
  return s.playing != Stream::kNone || platform::MusicPlaying() || platform::MidiPlaying() || platform::MovieOpenNow();
}

void CloseMusicDevices(uint32_t) {
  MusicState& s = S();
  platform::MusicStop();
  s.playing = Stream::kNone;
  std::lock_guard<std::mutex> guard(s.lock);
  s.cdSwitch = 0;
  s.bgmWaveSwitch = 0;
  s.cdPending = 0;
  s.wavePending = 0;
}

}  // namespace qv
