#!/usr/bin/env bash
# The voice lines, spoken by espeak-ng's Japanese voice: W100 welcomes the
# player, W105 asks at the branch (kept as IMA ADPCM, as games often did).
# usage: demo/sound/voices.sh OUT_DIR   (writes OUT_DIR/W100.wav, W105.wav)
set -euo pipefail
out=$1
espeak-ng -v ja -s 150 -w "$out/W100.wav" "ようこそ。ここはメッセージとメニューのデモです。"
espeak-ng -v ja -s 150 -w "$out/.W105.wav" "分かれ道です。どちらへ行きますか？"
sox -R "$out/.W105.wav" -e ima-adpcm "$out/W105.wav"
rm -f "$out/.W105.wav"
