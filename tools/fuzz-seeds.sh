#!/usr/bin/env bash
# Makes each fuzz target's seed corpus from the demo game's files, so that
# fuzzing starts from inputs that pass every check and reach the code behind.
# usage: tools/fuzz-seeds.sh BIN_DIR GAME_DIR OUT_DIR
#   BIN_DIR   a release build's bin/ (qv, qvtool)
#   GAME_DIR  the demo game folder (make demo)
#   OUT_DIR   gets one folder per target: fuzz_pack/, fuzz_picture/, ...
set -euo pipefail
bin=$(cd "$1" && pwd) game=$(cd "$2" && pwd) out=$3
src=$(cd "$(dirname "$0")/.." && pwd)
profile=$game/qv-profile.toml
rm -rf "$out"
mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
seeds() { mkdir -p "$out/$1" && echo "$out/$1"; }

# pack indexes: the demo's three, as they lie in its folders
d=$(seeds fuzz_pack)
for idx in "$game"/*/*.idx; do cp "$idx" "$d/$(basename "$idx")"; done

# pictures: the demo's own, made small (24-bit BMP3), and their GR forms; one at full size
"$bin/qvtool" pack extract --profile "$profile" "$game/CG/CgPack" "$work/cg" >/dev/null
d=$(seeds fuzz_picture) l=$(seeds fuzz_lzss)
for bmp in "$work/cg/Sign.bmp" "$work/cg/BG01.bmp" "$work/cg/Chara01.bmp" "$work/cg/RTWndA.bmp"; do
  name=$(basename "${bmp%.bmp}")
  convert "$bmp" -resize 64x48! -type TrueColor "BMP3:$d/$name-24.bmp"
  "$bin/qvtool" gr encode "$d/$name-24.bmp" "$d/$name-24.gr" >/dev/null
  cp "$d/$name-24.gr" "$l/$name.gr"
done
cp "$work/cg/Sign.bmp" "$d/Sign.bmp"

# scenarios as the script pack holds them, and their script text alone
"$bin/qvtool" pack extract --profile "$profile" "$game/Script/ScPack" "$work/script" >/dev/null
d=$(seeds fuzz_scenario)
cp "$work"/script/*.dat "$d/"
d=$(seeds fuzz_script)
for txt in "$src"/demo/script/*.txt; do
  grep -v '^::' "$txt" | sed 's/$/\r/' | iconv -f UTF-8 -t CP932 >"$d/$(basename "${txt%.txt}").txt"
done

# the save file the demo writes along the player's path up to its save and load (slot 1 in use)
mkdir -p "$work/play"
for part in CG Script WAVE qv-profile.toml; do ln -s "$game/$part" "$work/play/$part"; done
for step in "$src"/demo/play/*.txt; do
  cat "$step"
  case $(basename "$step") in 30-*) break ;; esac
done >"$work/input.txt"
echo end >>"$work/input.txt"
# (the path's screenshots go to the scratch folder, like everything else of this run)
"$bin/qv" --headless --sim-clock --no-startup-wait --game "$work/play" --input "$work/input.txt" \
  --shots "$work/shots" --registry "$work/registry.json" --drive "C=$work" >"$work/play.log" 2>&1 || true
d=$(seeds fuzz_save)
if [ -f "$work/play/QVSave.dat" ]; then cp "$work/play/QVSave.dat" "$d/QVSave.dat"; else cat "$work/play.log" >&2; fi

# the demo's sounds, and a MIDI file of a few bytes (the demo has no music of its own yet)
"$bin/qvtool" pack extract --profile "$profile" "$game/WAVE/WavePack" "$work/wave" >/dev/null
d=$(seeds fuzz_wave)
cp "$work"/wave/*.wav "$d/"
d=$(seeds fuzz_midi)
printf 'MThd\0\0\0\6\0\0\0\1\0\140MTrk\0\0\0\33\0\377\121\3\7\241\40\0\300\1\0\220\74\100\201\0\200\74\0\0\260\7\144\0\377\57\0' \
  >"$d/note.mid"

# the demo's English translation, and a PO file of the demo with nothing translated
d=$(seeds fuzz_po)
cp "$src/demo/po/en.po" "$d/en.po"
"$bin/qvtool" text export --profile "$profile" "$game" "$d/demo.po" >/dev/null

# the demo's profile and an install-information file
d=$(seeds fuzz_profile)
cp "$profile" "$d/qv-profile.toml"
d=$(seeds fuzz_install_info)
printf '"C:\\Program Files\\Vessa\\QV\\"\r\nD:\\\r\n' >"$d/qv.ifo"
# a small disc image, cut after its last sector that is not padding
d=$(seeds fuzz_disc_image)
mkdir -p "$work/disc/Setup/Data"
printf 'disc file\r\n' >"$work/disc/Setup/Data/Readme.txt"
printf 'long name' >"$work/disc/Setup/A Long Joliet File Name.dat"
xorriso -as mkisofs -J -R -V QV_DISC -o "$work/disc.iso" "$work/disc" >/dev/null 2>&1
head -c 81920 "$work/disc.iso" >"$d/disc.iso"
echo "fuzz seeds: $out"
