#!/usr/bin/env bash
# How much faster than real time the simulated clock plays the demo: runs the
# headless play-through of `make play` (demo/play/*.txt, every screenshot, the
# whole mix to --audio-out) RUNS times and prints, per run and as the median,
# the engine time, the wall time, the process's CPU time (user + system) and
# the ratios engine time / wall time and engine time / CPU time. The machine
# may be shared: CPU time is the steadier figure.
# usage: bench/headless_speed.sh BIN_DIR GAME_DIR [RUNS]
set -euo pipefail
bin=$(cd "$1" && pwd)
game=$(cd "$2" && pwd)
runs=${3:-10}
src=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cp -a "$game/." "$work/game/" 2>/dev/null || { mkdir -p "$work/game" && cp -a "$game/." "$work/game/"; }
rm -f "$work/game/QVSave.dat"
cat "$src"/demo/play/*.txt >"$work/play.txt"

printf '%-4s %9s %8s %8s %10s %10s\n' run engine_s wall_s cpu_s engine/wall engine/cpu
results=()
for i in $(seq "$runs"); do
  rm -rf "$work/shots" "$work/game/QVSave.dat" "$work/game/QVQuick.dat"
  status=0
  /usr/bin/time -f '%e %U %S' -o "$work/time" "$bin/qv" --headless --sim-clock --no-startup-wait \
    --game "$work/game" --input "$work/play.txt" --trace "$work/trace.jsonl" --shots "$work/shots" \
    --dump "$work/dump.json" --audio-out "$work/sound.wav" 2>"$work/stderr" || status=$?
  if [ "$status" != 1 ] || ! grep -q '"reason":"script"' "$work/trace.jsonl"; then
    echo "headless_speed: run $i did not reach the script's end (exit $status)"; cat "$work/stderr"; exit 1
  fi
  engine_ms=$(tail -1 "$work/trace.jsonl" | sed -n 's/^{"t":\([0-9]*\),.*/\1/p')
  read -r wall user sys < <(tail -1 "$work/time")
  line=$(awk -v e="$engine_ms" -v w="$wall" -v u="$user" -v s="$sys" \
    'BEGIN { c = u + s; printf "%.2f %.2f %.2f %.1f %.1f", e / 1000, w, c, e / 1000 / w, e / 1000 / c }')
  results+=("$line")
  printf '%-4s %9s %8s %8s %10s %10s\n' "$i" $line
done
printf '%s\n' "${results[@]}" | awk '
  { e[NR] = $1; w[NR] = $2; c[NR] = $3 }
  function median(a, n,   i, j, t) {
    for (i = 2; i <= n; i++) for (j = i; j > 1 && a[j - 1] > a[j]; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
  }
  END {
    n = NR; me = median(e, n); mw = median(w, n); mc = median(c, n)
    printf "median: %.2f s of engine time in %.2f s wall (%.1fx real time), %.2f s CPU (%.1fx)\n", me, mw, me / mw, mc, me / mc
  }'
