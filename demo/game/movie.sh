#!/usr/bin/env bash
# The demo's movie: four seconds of ffmpeg's test picture with a tone, as an
# MPEG-1 program stream at 640 x 480 (the engine scales it to the window).
# usage: demo/game/movie.sh GAME_DIR   (writes GAME_DIR/WAVE/Demo.mpg)
set -euo pipefail
mkdir -p "$1/WAVE"
ffmpeg -nostdin -loglevel error -y \
  -f lavfi -i "testsrc2=size=640x480:rate=25:duration=4" \
  -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=4" \
  -c:v mpeg1video -b:v 2M -c:a mp2 -b:a 128k -ac 2 -f mpeg "$1/WAVE/Demo.mpg"
