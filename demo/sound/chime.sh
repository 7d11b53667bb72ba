#!/usr/bin/env bash
# Sota's voice stand-in: a short chime.
# usage: demo/sound/chime.sh OUT_DIR   (writes OUT_DIR/chime.wav)
set -euo pipefail
sox -R -n -r 22050 -c 1 -b 16 "$1/chime.wav" synth 0.4 sine 880 fade 0 0.4 0.3 2>/dev/null
