#!/usr/bin/env bash
# Builds the demo game folder from demo/, in place: the packs and the profile
# are replaced, the player's files (QVSave.dat, settings, quick saves) stay.
#   demo/graphics/*.sh OUT   pictures (BMP) for CG/CgPack
#   demo/script/*.txt        scenarios, compiled into Script/ScPack
#   demo/sound/*.sh OUT      sounds (WAV) for WAVE/WavePack
#   demo/game/*.sh GAME      loose files of the game folder (music, movies)
# A new part is a new file there; this script needs no change.
# With a PO file (demo/po/en.po), its translation is imported into the
# scenarios: the same game in another language.
# usage: tools/build-demo.sh BIN_DIR OUT_DIR [PO_FILE]
set -euo pipefail
shopt -s nullglob
bin=$(cd "$1" && pwd)
out=$2
po=${3:+$(cd "$(dirname "$3")" && pwd)/$(basename "$3")}
src=$(cd "$(dirname "$0")/.." && pwd)/demo
profile=$src/qv-profile.toml
mkdir -p "$out"
# staged next to the game folder, so each file moves into place in one rename
work=$(mktemp -d "$(cd "$out/.." && pwd)/.demo-build.XXXXXX")
trap 'rm -rf "$work"' EXIT
game=$work/game
mkdir -p "$game/CG" "$game/Script" "$game/WAVE" "$work/cg" "$work/script" "$work/wave" "$work/logs"
cp "$profile" "$game/qv-profile.toml"

# the part scripts run side by side; a failing one prints its log
pids=() logs=()
part() {  # part SCRIPT DIR
  local log=$work/logs/$(basename "$(dirname "$1")")-$(basename "$1").log
  bash "$1" "$2" >"$log" 2>&1 &
  pids+=($!) logs+=("$log")
}
for f in "$src"/graphics/*.sh; do part "$f" "$work/cg"; done
for f in "$src"/sound/*.sh; do part "$f" "$work/wave"; done
for f in "$src"/game/*.sh; do part "$f" "$game"; done
failed=0
for i in "${!pids[@]}"; do
  if ! wait "${pids[$i]}"; then
    echo "demo part failed: ${logs[$i]##*/}" >&2; cat "${logs[$i]}" >&2; failed=1
  fi
done
[ "$failed" = 0 ]

for f in "$src"/script/*.txt; do
  "$bin/qvtool" scenario compile --profile "$profile" "$f" "$work/script/$(basename "${f%.txt}").dat"
done
"$bin/qvtool" pack create --profile "$profile" "$game/CG/CgPack" "$work"/cg/*.bmp >/dev/null
"$bin/qvtool" pack create --profile "$profile" "$game/Script/ScPack" "$work"/script/*.dat >/dev/null
"$bin/qvtool" pack create --profile "$profile" "$game/WAVE/WavePack" "$work"/wave/*.wav >/dev/null
if [ -n "$po" ]; then "$bin/qvtool" text import --profile "$profile" "$game" "$po" >/dev/null; fi

(cd "$game" && find . -type f) | while read -r f; do
  mkdir -p "$(dirname "$out/$f")"
  mv -f "$game/$f" "$out/$f"
done
echo "demo game: $out"
