#!/usr/bin/env bash
# The window's icon (the profile's `icon`): "qv" on a rounded panel in the
# message window's colours, 64x64 with a transparent corner.
# usage: demo/game/icon.sh GAME_DIR   (writes GAME_DIR/icon.png)
set -euo pipefail
game=$1
. "$(dirname "$0")/../lib.sh"

convert -size 64x64 xc:none \
  -fill '#102848' -stroke '#9fc0ff' -strokewidth 3 -draw 'roundrectangle 2,2 61,61 12,12' \
  -stroke none -fill '#ffd060' -draw 'circle 47,17 51,17' \
  -fill white -font "$font" -pointsize 34 -gravity center -annotate +0+3 'qv' \
  -define png:exclude-chunks=date,time "PNG32:$game/icon.png"
