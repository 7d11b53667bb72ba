#!/usr/bin/env bash
# The message window: its frame and mask (a panel over the bottom of the
# screen), the in-game menu buttons, their mask and the highlighted parts.
# usage: demo/graphics/window.sh OUT_DIR   (writes OUT_DIR/NAME.bmp)
set -euo pipefail
out=$1
. "$(dirname "$0")/../lib.sh"

name=RTWndA bmp -size 800x600 xc:black -fill '#102848' -draw 'roundrectangle 12,400 787,590 10,10' \
  -fill none -stroke '#9fc0ff' -strokewidth 2 -draw 'roundrectangle 12,400 787,590 10,10'
name=RTWndAM bmp -size 800x600 xc:black -fill '#a8a8a8' -draw 'roundrectangle 12,400 787,590 10,10' \
  -fill none -stroke white -strokewidth 3 -draw 'roundrectangle 12,400 787,590 10,10'
labels=(ロード セーブ 設定 スキップ 戻る)
ys=(437 413 509 485 533)
draw=()
for i in 0 1 2 3 4; do
  y=${ys[$i]}
  draw+=(-fill '#203a66' -draw "roundrectangle 610,$y 680,$((y + 20)) 4,4")
  draw+=(-fill white -font "$font" -pointsize 14 -annotate "+618+$((y + 16))" "${labels[$i]}")
done
name=RTWndB bmp -size 800x600 xc:black "${draw[@]}"
name=RTWndBM bmp -size 800x600 xc:black -fill white \
  -draw 'rectangle 610,413 680,553' -draw 'rectangle 688,413 768,553'
name=RTWndP bmp -size 800x600 xc:black -fill '#3050a0' -draw 'rectangle 688,413 768,553'
