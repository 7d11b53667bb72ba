#!/usr/bin/env bash
# Plays the demo game through the headless runner and says where its
# screenshots and trace are. usage: tools/play-demo.sh BIN_DIR GAME_DIR OUT_DIR
set -euo pipefail
bin=$1 game=$2 out=$3
src=$(cd "$(dirname "$0")/.." && pwd)/demo
rm -rf "$out"
mkdir -p "$out/shots"
status=0
"$bin/qv" --headless --sim-clock --no-startup-wait --game "$game" --input "$src/play.txt" \
  --trace "$out/trace.jsonl" --shots "$out/shots" --dump "$out/dump.json" || status=$?
if [ "$status" = 0 ] && [ "$(grep -c . "$out/trace.jsonl" 2>/dev/null)" = 1 ]; then
  echo "another copy of the game is running: it holds the single-instance lock" >&2
fi
echo "played the demo (exit code $status)"
echo "  trace:       $out/trace.jsonl"
echo "  screenshots: $out/shots/"
echo "  final state: $out/dump.json"
