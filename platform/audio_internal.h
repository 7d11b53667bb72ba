// Between the mixer and its MIDI synthesizer: both run under the mixer's lock.
#pragma once
#include <cstdint>
#include <string>

namespace platform::audio {

// A FluidSynth synthesizer with one soundfont; null when none could be made.
struct Synth;
// The soundfont loads on a thread of its own: every call below waits for it.
Synth* CreateSynth(const std::string& soundFont, std::string* error);
void DestroySynth(Synth* synth);
void SynthAwaitFont(Synth* synth);
// Channel messages and the renderer, called with the mixer's lock held.
void SynthSend(Synth* synth, uint8_t status, uint8_t data1, uint8_t data2);
void SynthAllNotesOff(Synth* synth);
void SynthReset(Synth* synth);
// True when no voice sounds, not even a release tail: rendering would add silence.
bool SynthSilent(Synth* synth);
// Adds frames of the synthesizer's output, times gain, into left and right.
void SynthRender(Synth* synth, float* left, float* right, int frames, float gain);

}  // namespace platform::audio
