#!/usr/bin/env bash
# Builds the demo disc from the demo game folder: a folder the engine runs
# the install scenario from (its own packs, the install pictures, the
# uninstaller's stand-in) with the game's files under Game\, and an ISO 9660
# image of it labelled QVDEMO (Joliet and Rock Ridge names).
#   demo/disc/graphics.sh OUT   the install screens and the bar strips
#   demo/disc/QV.txt            the install scenario, its copy lines filled in here
# usage: tools/build-demo-disc.sh BIN_DIR GAME_DIR DISC_DIR ISO_FILE
set -euo pipefail
bin=$(cd "$1" && pwd)
game=$(cd "$2" && pwd)
disc=$3
iso=$4
src=$(cd "$(dirname "$0")/.." && pwd)/demo
profile=$src/qv-profile.toml
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rm -rf "$disc"
mkdir -p "$disc/CG" "$disc/Script" "$disc/WAVE" "$disc/Game" "$work/cg" "$work/wave"

# the game's files, without what a player's play wrote (saves, settings)
(cd "$game" && find . -type f ! -name 'QVSave.dat' ! -name 'QVQuick.dat' ! -name '*.json' \
   ! \( -name '*.toml' ! -name 'qv-profile.toml' \) ! -name '.*' | sed 's|^\./||' | LC_ALL=C sort) >"$work/files"
while read -r f; do
  mkdir -p "$(dirname "$disc/Game/$f")"
  cp "$game/$f" "$disc/Game/$f"
done <"$work/files"

# the install scenario: one folder line per folder, one copy line per file
total=0
: >"$work/folders"
: >"$work/copies"
while read -r f; do
  total=$((total + $(stat -c %s "$game/$f")))
  win=${f//\//\\}
  echo "90(@C1,Vessa\\QV\\$win,@C3,Game\\$win,0)" >>"$work/copies"
done <"$work/files"
(cd "$game" && find . -mindepth 1 -type d | sed 's|^\./||' | LC_ALL=C sort) | while read -r d; do
  echo "95(@C1,Vessa\\QV\\${d//\//\\})" >>"$work/folders"
done
awk -v progress="94(3,$total)" -v folders="$work/folders" -v copies="$work/copies" '
  $0 == "@PROGRESS@" { print progress; next }
  $0 == "@FOLDERS@" { while ((getline l < folders) > 0) print l; next }
  $0 == "@COPIES@" { while ((getline l < copies) > 0) print l; next }
  { print }' "$src/disc/QV.txt" >"$work/QV.txt"
"$bin/qvtool" scenario compile --profile "$profile" "$work/QV.txt" "$work/QV.dat"

bash "$src/graphics/window.sh" "$work/cg" &
bash "$src/disc/graphics.sh" "$work/cg"
wait $!
"$bin/qvtool" pack create --profile "$profile" "$disc/CG/CgPack" "$work"/cg/*.bmp >/dev/null
"$bin/qvtool" pack create --profile "$profile" "$disc/Script/ScPack" "$work/QV.dat" >/dev/null
bash "$src/sound/chime.sh" "$work/wave"
"$bin/qvtool" pack create --profile "$profile" "$disc/WAVE/WavePack" "$work"/wave/*.wav >/dev/null
cp "$profile" "$disc/qv-profile.toml"
[ -f "$game/icon.png" ] && cp "$game/icon.png" "$disc/icon.png"
printf 'This engine uninstalls the game itself: qv --uninstall (docs/install.md).\r\n' >"$disc/QVUninst.exe"

mkdir -p "$(dirname "$iso")"
rm -f "$iso"
xorriso -as mkisofs -quiet -J -R -V QVDEMO -o "$iso" "$disc"
echo "demo disc: $disc, image $iso ($(wc -l <"$work/files") files, $total bytes to install)"
