#!/usr/bin/env bash
# Plays the demo game: in its window when a display is there, otherwise
# through the headless runner along the player's path of demo/play/*.txt
# (on a copy of the game folder without the player's files, so the
# screenshots are the same every time), then says how the game ended.
# usage: tools/play-demo.sh BIN_DIR GAME_DIR OUT_DIR
set -euo pipefail
bin=$1 game=$2 out=$3
src=$(cd "$(dirname "$0")/.." && pwd)/demo
# what the player's play leaves in the game folder (the build keeps them)
player_files=(QVSave.dat)
rm -rf "$out"
mkdir -p "$out/shots"
trace=$out/trace.jsonl

# The value of FIELD in the trace's last EVENT line, empty when there is none.
last() { grep "\"ev\":\"$1\"" "$trace" 2>/dev/null | tail -1 | sed -n "s/.*\"$2\":\"\{0,1\}\([^\",}]*\).*/\1/p"; }

# How the game ended, in words; returns 1 when that is a failure.
tell_end() {  # tell_end EXIT_STATUS
  local status=$1 reason boxes
  reason=$(last end reason)
  boxes=$(grep -c '"ev":"errorbox"' "$trace" 2>/dev/null || true)
  case "$status:$reason" in
    1:script) echo "the play-through reached its last step and the runner closed the game" ;;
    1:end) echo "the game ended itself (its script's end statement: おわる on the title menu)" ;;
    1:close) echo "the window was closed and the quit confirmation answered OK" ;;
    1:signal) echo "a stop signal (Ctrl+C, the terminal closing) ended the game through its normal shutdown" ;;
    1:timeout) echo "FAILED: the game ran past the runner's time limit"; return 1 ;;
    1:media) echo "FAILED: the music or movie device stopped the game"; return 1 ;;
    0:*)
      if [ "$(grep -c . "$trace" 2>/dev/null)" = 1 ]; then
        echo "FAILED: another copy of the game is running (it holds the single-instance lock)"
      else
        echo "FAILED: the game could not start its sound channel or its engine (exit code 0)"
      fi
      return 1 ;;
    2:*) echo "FAILED: qv refused its command line or the input script (exit code 2)"; return 1 ;;
    1:) echo "FAILED: the game did not start: it is not installed or its profile is unusable"; return 1 ;;
    *) echo "FAILED: qv ended with exit code $status"; return 1 ;;
  esac
  if [ "${boxes:-0}" != 0 ]; then
    echo "FAILED: the game showed $boxes error box(es):"
    grep '"ev":"errorbox"' "$trace" | sed -n 's/.*"text":"\([^"]*\)".*/  \1/p'
    return 1
  fi
}

status=0
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QV_HEADLESS:-}" ]; then
  "$bin/qv" --no-startup-wait --game "$game" --trace "$trace" --dump "$out/dump.json" || status=$?
  # without a usable display qv runs headless with no input and ends at once, "by script"
  if [ $status -ne 2 ] && [ "$(last end reason)" != script ]; then
    verdict=0
    ending=$(tell_end $status) || verdict=1
    echo "played the demo in its window: $ending"
    echo "  trace: $trace"
    exit $verdict
  fi
  echo "the game window could not be used; playing the demo headless instead"
  status=0
fi

copy=$out/game
mkdir -p "$copy"
cp -al "$game/." "$copy/" 2>/dev/null || cp -a "$game/." "$copy/"
for f in "${player_files[@]}"; do rm -f "$copy/$f"; done
cat "$src"/play/*.txt > "$out/play.txt"
"$bin/qv" --headless --sim-clock --no-startup-wait --game "$copy" --input "$out/play.txt" \
  --trace "$trace" --shots "$out/shots" --dump "$out/dump.json" --audio-out "$out/sound.wav" || status=$?
verdict=0
ending=$(tell_end $status) || verdict=1
echo "played the demo headless: $ending"
echo "  screenshots: $out/shots/ ($(find "$out/shots" -name '*.png' | wc -l) along demo/play/*.txt)"
echo "  trace:       $trace"
echo "  final state: $out/dump.json"
echo "  sound:       $out/sound.wav (the whole mix)"
echo "to play it in a window: $bin/qv --game $game"
exit $verdict
