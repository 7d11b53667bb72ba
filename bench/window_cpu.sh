#!/usr/bin/env bash
# CPU time of the whole game process while the demo sits at its first message
# wait (which presents the full screen every millisecond) in a real window
# under Xvfb, over SECONDS of wall time; and of an idle `sleep` over the same.
# With "save" the save dialog (the S key), with "config" the config window
# (the E key) is open over that wait instead; with "halt" the game's first
# scenario is one that halts at once, and the engine sits halted.
# usage: bench/window_cpu.sh BIN_DIR [SECONDS] [save|config|halt]
set -euo pipefail
bin=$(cd "$1" && pwd)
seconds=${2:-10}
over=${3:-}
src=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
xvfb=""
qv=""
cleanup() {
  [ -n "$qv" ] && kill "$qv" 2>/dev/null && wait "$qv" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "window_cpu: $tool is not installed (tools/deps.sh)"; exit 1; }
done

"$src/tools/build-demo.sh" "$bin" "$work/game" >/dev/null
waited='"kind":"message"'
if [ "$over" = halt ]; then  # the demo's scenarios, with a first one that ends without an end statement
  mkdir "$work/script"
  for f in "$src"/demo/script/*.txt; do
    "$bin/qvtool" scenario compile --profile "$src/demo/qv-profile.toml" "$f" "$work/script/$(basename "${f%.txt}").dat"
  done
  printf '; halts at once\n' >"$work/QV.txt"
  "$bin/qvtool" scenario compile --profile "$src/demo/qv-profile.toml" "$work/QV.txt" "$work/script/QV.dat"
  "$bin/qvtool" pack create --profile "$src/demo/qv-profile.toml" "$work/game/Script/ScPack" "$work"/script/*.dat >/dev/null
  waited='"kind":"halt"'
fi
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
read -r -t 10 display <"$work/display" || { echo "window_cpu: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
mkdir -p "$work/c"
DISPLAY=:$display SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR=$work XDG_CONFIG_HOME=$work "$bin/qv" --game "$work/game" --no-startup-wait \
  --trace "$work/trace.jsonl" --registry "$work/registry.json" --drive "C=$work/c" 2>"$work/qv.log" &
qv=$!
for _ in $(seq 200); do
  grep -q "$waited" "$work/trace.jsonl" 2>/dev/null && break
  sleep 0.05
done
grep -q "$waited" "$work/trace.jsonl" || { echo "window_cpu: the demo never waited"; cat "$work/qv.log"; exit 1; }
what="game at a message wait"
[ "$over" = halt ] && what="game halted"
if [ "$over" = save ] || [ "$over" = config ]; then
  letter=s; [ "$over" = config ] && letter=e
  DISPLAY=:$display xdotool search --sync --onlyvisible --class qv windowactivate --sync key $letter >/dev/null 2>&1 ||
    DISPLAY=:$display xdotool key $letter
  for _ in $(seq 200); do
    grep -q '"kind":"dialog"' "$work/trace.jsonl" 2>/dev/null && break
    sleep 0.05
  done
  grep -q '"kind":"dialog"' "$work/trace.jsonl" || { echo "window_cpu: the $over dialog never opened"; exit 1; }
  what="game with the $over dialog open"
fi
sleep 1  # let the first frames settle

ticks=$(getconf CLK_TCK)
cpu() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
before=$(cpu "$qv")
/usr/bin/time -f '%U %S' -o "$work/sleep.time" sleep "$seconds"  # the wall clock, and the idle reference
after=$(cpu "$qv")
idle_ms=$(awk '{ print int(($1 + $2) * 1000) }' "$work/sleep.time")
used_ms=$(( (after - before) * 1000 / ticks ))
awk -v used="$used_ms" -v idle="$idle_ms" -v s="$seconds" -v what="$what" 'BEGIN {
  printf "%s, SDL window under Xvfb: %d ms of CPU in %d s = %.2f%% of one core\n", what, used, s, used / (s * 10)
  printf "idle sleep over the same time: %d ms of CPU\n", idle
  if (idle > 0) printf "ratio to the idle sleep: %.1f\n", used / idle
  else printf "ratio to the idle sleep: the sleep used less than the 10 ms the clock can see, so at least %.0f\n", used / 10
}'
