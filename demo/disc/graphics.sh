#!/usr/bin/env bash
# The demo disc's install screens: the welcome picture, the progress
# pictures inst01-inst03 shown while the files copy, and the bar strips the
# scenario loads into surface 10 (overall at x 0, file at x 24, empty at x 48,
# each 24 x 400). The bars stand at x 30 and x 82, y 30-429, of the screen.
# usage: demo/disc/graphics.sh OUT_DIR   (writes OUT_DIR/NAME.bmp)
set -euo pipefail
out=$1
. "$(dirname "$0")/../lib.sh"

# the panel behind the two bars, and a caption beside them
frame=(-fill '#0c1424' -draw 'roundrectangle 18,18 118,441 8,8'
       -fill none -stroke '#9fc0ff' -strokewidth 2 -draw 'roundrectangle 18,18 118,441 8,8' -stroke none
       -fill '#9fc0ff' -font "$font" -pointsize 14 -annotate +22+462 '全体' -annotate +76+462 'ファイル')

name=InstTitle bmp -size 800x600 gradient:'#18305c-#05080f' "${dither[@]}" \
  -fill white -font "$font" -pointsize 40 -gravity center -annotate +0-120 'qv デモゲーム' \
  -pointsize 20 -annotate +0-60 'インストールディスク'

captions=('ファイルをコピーしています' 'もうすぐです' '仕上げています')
colours=('#1d3d2a-#05100a' '#3d2a1d-#100805' '#2a1d3d-#080510')
for i in 1 2 3; do
  name=inst0$i bmp -size 800x600 gradient:"${colours[$((i - 1))]}" "${dither[@]}" "${frame[@]}" \
    -fill white -font "$font" -pointsize 28 -annotate +200+260 "${captions[$((i - 1))]}" \
    -pointsize 16 -annotate +200+300 "インストール画面 $i / 3"
done

# the strips: a warm overall fill, a cool file fill, the dark empty bar
name=InstBar bmp -size 800x600 xc:black \
  \( -size 24x400 gradient:'#ffd070-#a05010' \) -geometry +0+0 -composite \
  \( -size 24x400 gradient:'#80d0ff-#1050a0' \) -geometry +24+0 -composite \
  \( -size 24x400 xc:'#202838' \) -geometry +48+0 -composite "${dither[@]}"
