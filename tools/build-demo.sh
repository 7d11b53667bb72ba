#!/usr/bin/env bash
# Builds the demo game folder from demo/: pictures drawn with ImageMagick,
# scenarios compiled and packed with qvtool, a sound made with sox.
# usage: tools/build-demo.sh BIN_DIR OUT_DIR
set -euo pipefail
bin=$(cd "$1" && pwd)
out=$2
src=$(cd "$(dirname "$0")/.." && pwd)/demo
profile=$src/qv-profile.toml
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rm -rf "$out"
mkdir -p "$out/CG" "$out/Script" "$out/WAVE" "$work/cg" "$work/script" "$work/wave"
cp "$profile" "$out/qv-profile.toml"

font=/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf
bmp() { convert "$@" -type TrueColor -define bmp:format=bmp3 "BMP3:$work/cg/$name.bmp"; }

# the message-window frame and its mask: a panel over the bottom of the screen
name=RTWndA bmp -size 800x600 xc:black -fill '#102848' -draw 'roundrectangle 12,400 787,590 10,10' \
  -fill none -stroke '#9fc0ff' -strokewidth 2 -draw 'roundrectangle 12,400 787,590 10,10'
name=RTWndAM bmp -size 800x600 xc:black -fill '#a8a8a8' -draw 'roundrectangle 12,400 787,590 10,10' \
  -fill none -stroke white -strokewidth 3 -draw 'roundrectangle 12,400 787,590 10,10'
# the menu buttons, their mask, and the highlighted parts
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
# backgrounds
name=BG01 bmp -size 800x600 gradient:'#87b5e8'-'#f3e7c9'
name=BG02 bmp -size 800x600 gradient:'#20203a'-'#5a3a60' -fill '#ffffe0' -draw 'circle 620,120 650,120'

# the title screen, and its menu buttons in the normal and the highlighted look
name=TitleBG bmp -size 800x600 gradient:'#1c2a4a'-'#6a4a7a' \
  -fill white -font "$font" -pointsize 44 -annotate +240+200 'デモゲーム'
for look in TitleMenu:'#2a3f6a' TitleMenuH:'#c07a30'; do
  name=${look%%:*} bmp -size 800x600 xc:black -fill "${look#*:}" \
    -draw 'roundrectangle 300,330 499,369 8,8' -draw 'roundrectangle 300,390 499,429 8,8' \
    -draw 'roundrectangle 300,450 499,489 8,8' -draw 'roundrectangle 300,510 499,549 8,8'
done
# the characters, overlay, rule and scroll pictures of the scene demo
"$src/graphics/pictures.sh" "$work/cg"

for f in "$src"/script/*.txt; do
  "$bin/qvtool" scenario compile --profile "$profile" "$f" "$work/script/$(basename "${f%.txt}").dat"
done
"$bin/qvtool" pack create --profile "$profile" "$out/CG/CgPack" "$work"/cg/*.bmp
"$bin/qvtool" pack create --profile "$profile" "$out/Script/ScPack" "$work"/script/*.dat

sox -n -r 22050 -c 1 -b 16 "$work/wave/chime.wav" synth 0.4 sine 880 fade 0 0.4 0.3 2>/dev/null
"$bin/qvtool" pack create --profile "$profile" "$out/WAVE/WavePack" "$work"/wave/*.wav
echo "demo game: $out"
