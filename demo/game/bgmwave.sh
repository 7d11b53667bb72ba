#!/usr/bin/env bash
# Streamed wave music from the game folder: Ambience.wav, wind and water for
# the left-hand way.
# usage: demo/game/bgmwave.sh GAME_DIR
set -euo pipefail
sox -R -n -r 22050 -c 2 -b 16 "$1/Ambience.wav" synth 5 pinknoise pinknoise lowpass 900 tremolo 0.5 60 vol 0.35 \
  fade 0.5 5 0.5 2>/dev/null
