#!/usr/bin/env bash
# Sound effects made with sox: a door's two knocks (the branch), and the
# rain effect's own "RainSound" (brown noise through a low-pass filter).
# usage: demo/sound/effects.sh OUT_DIR
set -euo pipefail
out=$1
sox -R -n -r 22050 -c 1 -b 16 "$out/Door.wav" synth 0.08 brownnoise lowpass 600 vol 0.9 pad 0 0.12 repeat 1 fade 0 0.4 0.05 2>/dev/null
sox -R -n -r 44100 -c 2 -b 16 "$out/RainSound.wav" synth 3 brownnoise brownnoise lowpass 2500 vol 0.4 fade 0.3 3 0.6 2>/dev/null
