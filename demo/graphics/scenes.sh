#!/usr/bin/env bash
# The demo's scene pictures, drawn with ImageMagick: two characters with their
# masks (Mina blinks: her picture is 800 x 1200 and rows 600 and below hold
# three 80 x 24 eye frames), an overlay part keyed on pure green, a rule
# picture for the wipe, tall and wide pictures to scroll, and Demo_LS1 for the
# rain-and-scroll opening.
# usage: demo/graphics/scenes.sh OUT_DIR   (writes OUT_DIR/NAME.bmp)
set -euo pipefail
out=$1
mkdir -p "$out"
. "$(dirname "$0")/../lib.sh"

# Sota: a plain character, centred by the scene commands' automatic form.
body='ellipse 400,420 130,190 0,360'
head='circle 400,190 400,110'
name=Chara01 bmp -size 800x600 xc:black -fill '#d8894c' -draw "$body" -fill '#f2d2b6' -draw "$head" \
  -fill '#3a2a1a' -draw 'ellipse 400,150 85,50 180,360'
name=Chara01M bmp -size 800x600 xc:black -fill white -draw "$body" -draw "$head" -blur 0x2

# Mina: drawn in the left 344 columns (the profile's anchor), eyes at (132, 140).
mina=(-fill '#6c8fd0' -draw 'ellipse 172,430 120,180 0,360' -fill '#f5dcc8' -draw 'circle 172,170 172,90'
  -fill '#2a2a40' -draw 'ellipse 172,120 95,55 180,360')
draw=()
eyes() {  # eyes X Y OPENNESS: two eyes in an 80 x 24 area from (X, Y), added to draw
  local x=$1 y=$2 h=$3
  draw+=(-fill '#f5dcc8' -draw "rectangle $x,$y $((x + 79)),$((y + 23))"
    -fill '#203060' -draw "ellipse $((x + 18)),$((y + 12)) 10,$h 0,360"
    -draw "ellipse $((x + 62)),$((y + 12)) 10,$h 0,360")
}
eyes 132 140 9  # open on the picture itself
eyes 0 600 9    # frame 0: open
eyes 0 624 4    # frame 1: half
eyes 0 648 1    # frame 2: closed
name=mMina01 bmp16 -size 800x1200 xc:black "${mina[@]}" "${draw[@]}"
name=mMina01M bmp -size 800x600 xc:black -fill white -draw 'ellipse 172,430 120,180 0,360' \
  -draw 'circle 172,170 172,90' -blur 0x2

# An overlay part: a sign on a pure green key colour.
name=Sign bmp -size 240x100 xc:'#00ff00' -fill '#804020' -draw 'roundrectangle 10,10 229,89 12,12' \
  -fill '#ffe8a0' -draw 'roundrectangle 20,20 219,79 8,8'

# The rule picture: dark pixels change first (a diagonal sweep with noise).
name=Rule01 bmp -size 800x600 gradient:black-white -rotate 90 -resize 800x600! \
  \( -seed 1 -size 800x600 plasma:grey40-grey60 -blur 0x8 \) -compose overlay -composite

# Pictures to scroll: 640 x 960 (vertical) and 1260 x 480 (horizontal).
name=ScrollV bmp -size 640x960 gradient:'#0a1030'-'#9ad0ff' "${dither[@]}" -fill '#ffffff' \
  -draw 'circle 320,120 330,120' -draw 'circle 100,400 106,400' -draw 'circle 500,700 504,700'
name=ScrollH bmp -size 1260x480 gradient:'#204020'-'#c0e0a0' -rotate 90 -resize 1260x480! "${dither[@]}" \
  -fill '#305030' -draw 'polygon 0,480 200,250 420,480' -draw 'polygon 600,480 900,180 1200,480'

# The opening's tall picture: a night street seen from above, 800 x 960.
name=Demo_LS1 bmp16 -size 800x960 gradient:'#101018'-'#404060' "${dither[@]}" -fill '#ffd070' \
  -draw 'rectangle 120,200 180,260' -draw 'rectangle 520,520 600,580' -draw 'rectangle 300,800 360,860'
