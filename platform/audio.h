// The one mixer: every sound the game makes goes through it. Four sources,
// each with its own gain: the sound channel (voices and effects), the MIDI
// synthesizer, the music stream (CD tracks and streamed wave music) and a
// movie's sound. Output is 16-bit stereo at kMixRate.
//
// Two ways to drive it, chosen by the frontend before the engine starts:
// - a device (SDL) pulls MixAudio from its own audio thread;
// - engine time (headless): the mix is rendered up to Now() before every
//   request and query, so with the simulated clock every request lands on
//   the same sample every run; the mix may be written to a WAV file.
// The audio thread never calls the engine and never waits for it: requests
// change the mixer's state under one short lock; large copies (decoded
// sound, event lists) are made before the lock is taken.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

constexpr int kMixRate = 44100;  // frames per second
constexpr int kMixChannels = 2;  // interleaved left, right

enum AudioSource : int { kAudioSound = 0, kAudioMidi, kAudioMusic, kAudioMovie, kAudioSourceCount };

// ---- Driving the mixer (frontends and backends) ----

// Frontend, before the engine starts: render by engine time. wavHostPath
// non-empty: the whole mix is written there (closed by StopAudio).
bool StartEngineTimeAudio(const std::string& wavHostPath, std::string* error);
// A device's audio thread: the next frames of the mix (frames * 2 samples).
void MixAudio(int16_t* out, int frames);
// Marks the mixer as pulled by a device (SDL) rather than by engine time.
void UseDeviceAudio();
// Engine-time mode: renders the mix up to Now(); any thread. Nothing in device mode.
void AdvanceAudioToNow();
// Frontend, after the engine has ended: renders up to Now(), finishes the WAV file.
void StopAudio();
// Frames rendered or pulled so far (tests, benchmarks).
uint64_t AudioFramesMixed();
// Resets every source and the mode (tests).
void ResetAudioForTests();
// Engine time with a WAV file composes and writes the mix on a thread of the
// mixer's own (the default); off, on the thread of each request. The file is
// the same either way, byte for byte (tests). Before StartEngineTimeAudio.
void SetAudioRenderThread(bool on);

// Gain of one source, 0.0 to 1.0 (1.0 until the settings give sliders).
void SetAudioGain(AudioSource source, float gain);

// ---- The sound channel: one clip at a time ----

// Plays interleaved stereo PCM at kMixRate (copied), once or looping; it
// replaces whatever the channel played.
void PlayClip(const int16_t* frames, size_t frameCount, bool loop);
void StopClip();
bool ClipPlaying();

// ---- The MIDI synthesizer ----

// One channel message at its time from the start of the piece.
struct MidiEvent {
  uint64_t timeUs;
  uint8_t status, data1, data2;
};

// Loads the soundfont (a host path; empty: the system's General MIDI
// soundfont, /usr/share/sounds/sf2/default-GM.sf2 or the first of the known
// ones there) into a fresh synthesizer; false with the reason when it
// cannot. Main thread, before the first MidiStart.
bool LoadSoundFont(const std::string& hostPath, std::string* error);
bool SoundFontLoaded();
// Starts the events (sorted by time) from the beginning; lengthUs is the
// piece's end. repeat: at the end the piece starts again on the next sample.
// Without a soundfont the piece keeps its time silently.
bool MidiStart(const std::vector<MidiEvent>& events, uint64_t lengthUs, bool repeat);
void MidiStop();
bool MidiPlaying();
uint32_t MidiPositionMs();
// How often the piece has reached its end since the last call (the
// completion notices the engine owes the main window).
uint32_t TakeMidiEndNotices();

// ---- The music stream: CD tracks and streamed wave music ----

// Decodes a whole audio file (any format FFmpeg reads), named by its Windows
// path (a folder drive's or a disc image's), into interleaved stereo PCM at
// kMixRate; false with the reason.
bool DecodeAudioFile(const std::string& windowsPath, std::vector<int16_t>* pcm, std::string* error);
void MusicPlay(std::vector<int16_t> pcm, bool repeat);  // taken over, no copy
void MusicSetRepeat(bool repeat);
void MusicStop();
bool MusicPlaying();
uint32_t MusicPositionMs();
// Under engine time, read without rendering (where blocks end stays the
// requests' own): the milliseconds, a little early, in which the music and
// the MIDI piece neither end nor leave a notice, nor the music start a new
// second of its position; kNoDeadline when none plays. 0 when the output
// would depend on the mix being brought up to date in between: while the
// synthesizer is heard with no piece, it is left alone only once it has
// been quiet a while, counted in whole blocks.
uint32_t MsUntilMusicChanges();

// ---- A movie's sound: a stream the movie player keeps fed ----

// Starts an empty stream; MovieAudioWrite appends interleaved stereo PCM at kMixRate.
void MovieAudioOpen();
void MovieAudioWrite(const int16_t* frames, size_t frameCount);
// Frames handed to the output since MovieAudioOpen: the movie's audio clock.
uint64_t MovieAudioPlayedFrames();
size_t MovieAudioQueuedFrames();
void MovieAudioClose();

}  // namespace platform
