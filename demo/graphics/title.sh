#!/usr/bin/env bash
# The title screen, and its five menu buttons in the normal and the
# highlighted look: 240 x 40 from x 280, at y 330, 390, 450 and 510, and the
# extras' beside the last, from x 540 (demo/script/STORY.txt centres each
# label on its button).
# usage: demo/graphics/title.sh OUT_DIR   (writes OUT_DIR/NAME.bmp)
set -euo pipefail
out=$1
. "$(dirname "$0")/../lib.sh"

name=TitleBG bmp -size 800x600 gradient:'#1c2a4a'-'#6a4a7a' "${dither[@]}" \
  -fill white -font "$font" -pointsize 44 -annotate +240+200 'デモゲーム'
buttons=()
for y in 330 390 450 510; do buttons+=(-draw "roundrectangle 280,$y 519,$((y + 39)) 8,8"); done
buttons+=(-draw "roundrectangle 540,510 779,549 8,8")
name=TitleMenu bmp -size 800x600 xc:black -fill '#2a3f6a' "${buttons[@]}"
name=TitleMenuH bmp -size 800x600 xc:black -fill '#c07a30' "${buttons[@]}"
