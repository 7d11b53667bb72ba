#!/usr/bin/env bash
# Plays the demo game: in its window when a display is there, otherwise
# through the headless runner, saying where the screenshots and trace are.
# usage: tools/play-demo.sh BIN_DIR GAME_DIR OUT_DIR
set -euo pipefail
bin=$1 game=$2 out=$3
src=$(cd "$(dirname "$0")/.." && pwd)/demo
rm -rf "$out"
mkdir -p "$out/shots"
status=0
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QV_HEADLESS:-}" ]; then
  # F4 switches to full screen and back; Escape asks before quitting
  "$bin/qv" --no-startup-wait --game "$game" --trace "$out/trace.jsonl" --dump "$out/dump.json" || status=$?
  # without a usable display qv runs headless with no input and ends at once, "by script"
  if [ $status -ne 2 ] && ! grep -q '"reason":"script"' "$out/trace.jsonl" 2>/dev/null; then
    echo "played the demo in its window (exit code $status); trace: $out/trace.jsonl"
    exit 0
  fi
  echo "the game window could not be used; playing the demo headless instead"
  status=0
fi
"$bin/qv" --headless --sim-clock --no-startup-wait --game "$game" --input "$src/play.txt" \
  --trace "$out/trace.jsonl" --shots "$out/shots" --dump "$out/dump.json" || status=$?
if [ "$status" = 0 ] && [ "$(grep -c . "$out/trace.jsonl" 2>/dev/null)" = 1 ]; then
  echo "another copy of the game is running: it holds the single-instance lock" >&2
fi
echo "played the demo (exit code $status)"
echo "  trace:       $out/trace.jsonl"
echo "  screenshots: $out/shots/"
echo "  final state: $out/dump.json"
