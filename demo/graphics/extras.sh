#!/usr/bin/env bash
# The extras' pictures: the CG gallery (its category menu, the pages of two
# categories and their CGs), the scene replay menu with its preview sheets,
# and the music room. Each screen comes in the looks the engine combines:
# normal and highlighted, locked slots and thumbnails (demo/README.md).
# usage: demo/graphics/extras.sh OUT_DIR   (writes OUT_DIR/NAME.bmp)
set -euo pipefail
out=$1
. "$(dirname "$0")/../lib.sh"

normal='#2a3f6a' light='#c07a30' locked='#3a3a44' lockedlight='#6a6070'
# The picture functions build their ImageMagick arguments in the array args.
bg() { args=(-size 800x600 gradient:"$1"-'#101018' "${dither[@]}" -font "$font"); }
# box X Y W H FILL LABEL [POINTS]: a filled box with its label
box() {
  args+=(-fill "$5" -draw "rectangle $1,$2 $(($1 + $3 - 1)),$(($2 + $4 - 1))"
    -fill white -pointsize "${7:-20}" -annotate "+$(($1 + 16))+$(($2 + $4 / 2 + 8))" "$6")
}
button() { box "$1" 545 100 35 "$2" "$3" 18; }

# The CGs: category 0 holds 11 pictures (two pages), category 1 four.
colours=('#a04040' '#40a060' '#4060b0' '#a08030' '#803090' '#308090' '#b06080' '#609030' '#5050a0' '#a05020' '#30a0a0')
cg_count=(11 4)
for g in 0 1; do
  for ((i = 0; i < ${cg_count[$g]}; i++)); do
    c=${colours[$(((i + 5 * g) % 11))]}
    name=Cg${g}_$(printf %02d "$i") bmp16 -size 800x600 gradient:"$c"-'#f0e8d0' "${dither[@]}" \
      -font "$font" -fill black -pointsize 60 -annotate +250+320 "CG $((g + 1))-$((i + 1))"
  done
done

# The category menu: the demo fills categories 1 and 2; the rest are empty.
menu_x=(114 319 523 23 220 418 615 114 319 523) menu_y=(148 148 148 285 285 285 285 421 421 421)
menu() {  # menu FILL: the menu with every button in one look
  local k label
  bg '#304060'
  for k in 0 1 2 3 4 5 6 7 8 9; do
    label="CG $((k + 1))"; [ "$k" -gt 1 ] && label="（なし）"
    box "${menu_x[$k]}" "${menu_y[$k]}" 160 120 "$1" "$label" 22
  done
  button 680 "$1" もどる
  bmp16 "${args[@]}" -fill white -pointsize 32 -annotate +300+90 'CG ギャラリー'
}
name=CgModeA menu "$normal"
name=CgModeB menu "$light"

# Page p of category g: slot k at column k mod 3, row k div 3.
page() {  # page G P LOOK: A locked, B locked highlighted, C thumbnails, D thumbnails highlighted
  local g=$1 p=$2 look=$3 k i fill label pages=$(((cg_count[$1] + 8) / 9)) bfill=$normal
  bg '#403050'
  for ((k = 0; k < 9; k++)); do
    i=$((9 * p + k)); [ "$i" -lt "${cg_count[$g]}" ] || break
    case $look in
      A) fill=$locked label='？' ;;
      B) fill=$lockedlight label='？' ;;
      C) fill=${colours[$(((i + 5 * g) % 11))]} label="CG $((g + 1))-$((i + 1))" ;;
      D) fill=$light label="CG $((g + 1))-$((i + 1))" ;;
    esac
    box $((200 + 200 * (k % 3))) $((20 + 155 * (k / 3))) 180 135 "$fill" "$label" 22
  done
  case $look in B | D) bfill=$light ;; esac
  if [ "$p" -gt 0 ]; then button 350 "$bfill" まえ; fi
  if [ "$p" -lt $((pages - 1)) ]; then button 480 "$bfill" つぎ; fi
  button 680 "$bfill" もどる
  name=View$g-$p$look bmp16 "${args[@]}"
}
for look in A B C D; do page 0 0 $look; page 0 1 $look; page 1 0 $look; done

# The scene menu: seven pages of six slots, the preview area on the left.
scene_page() {  # scene_page P LOOK
  local p=$1 look=$2 k s fill label bfill=$normal
  bg '#305040'
  args+=(-fill '#202028' -draw 'rectangle 20,195 379,464' -fill white -pointsize 30 -annotate +40+100 'シーン回想')
  for ((k = 0; k < 6; k++)); do
    s=$((6 * p + k)); [ "$s" -le 40 ] || break
    case $look in
      A) fill=$locked label='？' ;;
      B) fill=$lockedlight label='？' ;;
      C) fill=$normal label="シーン $((s + 1))" ;;
      D) fill=$light label="シーン $((s + 1))" ;;
    esac
    box $((400 + 200 * (k % 2))) $((20 + 155 * (k / 2))) 180 135 "$fill" "$label" 22
  done
  case $look in B | D) bfill=$light ;; esac
  if [ "$p" -gt 0 ]; then button 350 "$bfill" まえ; fi
  if [ "$p" -lt 6 ]; then button 480 "$bfill" つぎ; fi
  button 680 "$bfill" もどる
  name=Scn$p$look bmp16 "${args[@]}"
}
for p in 0 1 2 3 4 5 6; do for look in A B C D; do scene_page $p $look; done; done

# Preview sheet n holds the previews of scenes 4(n-1) to 4(n-1)+3 in its quadrants.
for n in $(seq 1 11); do
  args=(-size 800x600 xc:black -font "$font")
  for q in 0 1 2 3; do
    s=$((4 * (n - 1) + q))
    box $((360 * (q % 2))) $((270 * (q / 2))) 360 270 "${colours[$((s % 11))]}" "シーン $((s + 1))" 36
  done
  name=pv$(printf %02d "$n") bmp16 "${args[@]}"
done

# The music room: six tracks, stop and back.
track_x=(50 243 437 182 375 569) track_y=(163 163 163 312 312 312) track_w=(180 180 180 189 180 180)
room() {  # room FILL LABEL-PREFIX
  local k
  bg '#503040'
  for k in 0 1 2 3 4 5; do
    box "${track_x[$k]}" "${track_y[$k]}" "${track_w[$k]}" 135 "$1" "$2BGM$(printf %02d $((k + 1)))" 22
  done
  button 550 "$1" とめる
  button 680 "$1" もどる
  bmp16 "${args[@]}" -fill white -pointsize 32 -annotate +320+90 'ミュージック'
}
name=sound00A room "$normal" ''
name=sound00B room "$light" ''
name=sound00C room '#307040' '♪ '
