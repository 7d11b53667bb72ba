#!/usr/bin/env bash
# The MIDI pieces, written byte by byte: Title.mid (format 1: a tempo track,
# a melody and a bass line) for the title menu, Story.mid (format 0) under
# the story. Both repeat until the script changes the music. The music
# room's BGM01.mid to BGM06.mid follow.
# usage: demo/game/music.sh GAME_DIR
set -euo pipefail
game=$1

hex() { printf '%b' "$(printf '%s' "$*" | sed -E 's/([0-9A-Fa-f]{2}) ?/\\x\1/g')"; }
be32() { printf '%08X' "$1" | sed -E 's/(..)/\1 /g'; }
vlq() {  # a delta time as MIDI writes it, as hex bytes
  local v=$1 out
  out=$(printf '%02X' $((v & 0x7F)))
  while [ $((v >>= 7)) -gt 0 ]; do out="$(printf '%02X' $(((v & 0x7F) | 0x80))) $out"; done
  printf '%s ' "$out"
}
# track CHANNEL PROGRAM VELOCITY "NOTE:QUARTERS ..." (note 0 is a rest), as hex
track() {
  local ch=$1 program=$2 vel=$3 notes=$4 rest=0 n q ticks
  printf '00 %02X %02X ' $((0xC0 | ch)) "$program"
  for item in $notes; do
    n=${item%%:*} q=${item##*:}
    ticks=$(awk "BEGIN { printf \"%d\", $q * 96 }")
    if [ "$n" = 0 ]; then rest=$((rest + ticks)); continue; fi
    vlq $rest; printf '%02X %02X %02X ' $((0x90 | ch)) "$n" "$vel"
    vlq "$ticks"; printf '%02X %02X 00 ' $((0x80 | ch)) "$n"
    rest=0
  done
  vlq $rest; printf 'FF 2F 00'
}
chunk() {  # chunk HEXBYTES: an MTrk chunk
  local bytes=$1 count
  count=$(printf '%s' "$bytes" | wc -w)
  printf 'MTrk'; hex "$(be32 "$count")"; hex "$bytes"
}
header() { printf 'MThd'; hex "00 00 00 06 00 $(printf '%02X' "$1") 00 $(printf '%02X' "$2") 00 60"; }

tempo="00 FF 51 03 09 27 C0 00 FF 2F 00"  # 600,000 us a quarter: 100 beats a minute
melody="72:1 76:1 79:1 76:1 74:1 77:1 81:2 79:1 76:1 72:1 74:1 76:3 0:1"
bass="48:4 53:4 55:4 48:4"
{ header 1 3; chunk "$tempo"; chunk "$(track 0 0 90 "$melody")"; chunk "$(track 1 32 80 "$bass")"; } >"$game/Title.mid"

story="64:0.5 67:0.5 69:1 67:0.5 64:0.5 62:1 60:0.5 62:0.5 64:1 62:2 0:1"
{ header 0 1; chunk "$(track 0 73 70 "$story")"; } >"$game/Story.mid"

# The music room's six pieces, BGM01.mid to BGM06.mid: a melody (one
# instrument each) over a bass line, in format 1.
room_melodies=(
  "60:1 64:1 67:1 72:1 67:1 64:1 60:2"
  "69:0.5 71:0.5 72:1 74:1 72:0.5 71:0.5 69:2 0:1"
  "67:1 67:0.5 69:0.5 71:1 74:1 72:2 71:2"
  "76:1.5 74:0.5 72:1 71:1 69:1 67:1 69:2"
  "62:0.5 65:0.5 69:0.5 72:0.5 69:0.5 65:0.5 62:1 0:2"
  "72:2 71:1 69:1 67:2 65:1 64:1"
)
room_programs=(0 11 24 40 56 73)
for n in 1 2 3 4 5 6; do
  { header 1 3; chunk "$tempo"; chunk "$(track 0 "${room_programs[$((n - 1))]}" 90 "${room_melodies[$((n - 1))]}")"
    chunk "$(track 1 32 70 "$bass")"; } >"$game/BGM0$n.mid"
done
