#!/usr/bin/env bash
# A CD track as a player rips it from the disc: CD/Track02.ogg, a soft chord
# that the story plays on the right-hand way.
# usage: demo/game/cd.sh GAME_DIR
set -euo pipefail
mkdir -p "$1/CD"
sox -R -n -r 44100 -c 2 "$1/CD/Track02.ogg" synth 6 sine 220 sine 277 synth 6 sine mix 330 tremolo 3 40 \
  vol 0.3 fade 0.5 6 0.5 2>/dev/null
