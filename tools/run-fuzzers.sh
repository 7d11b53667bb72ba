#!/usr/bin/env bash
# Runs every fuzz target for SECONDS, side by side (JOBS at a time), each from
# its seed corpus and with the input size it needs; a crash fails the run.
# Prints each target's runs, executions per second and coverage.
# usage: tools/run-fuzzers.sh BIN_DIR SECONDS [SEED_DIR [GAME_DIR]]
#   SEED_DIR  tools/fuzz-seeds.sh's output; GAME_DIR  the demo game folder
set -euo pipefail
bin=$(cd "$1" && pwd) seconds=$2
seed_root=${3:-} game=${4:-}
[ -n "$seed_root" ] && seed_root=$(cd "$seed_root" && pwd)
[ -n "$game" ] && game=$(cd "$game" && pwd)
corpus_root=$(cd "$(dirname "$bin")" && pwd)/corpus
jobs=${JOBS:-$(nproc)}

# The largest input each target reads whole; the rest take libFuzzer's default.
max_len() {
  case $1 in
    fuzz_pack) echo 281000 ;;      # the 280,004-byte index and some bytes after it
    fuzz_picture) echo 2000000 ;;  # the largest picture file the loader takes
    fuzz_lzss) echo 1048576 ;;     # the target's own limit
    fuzz_scenario) echo 400000 ;;  # the 136,000-byte label table and a long script
    fuzz_script) echo 65536 ;;     # the target's own limit
    fuzz_save) echo 1292000 ;;     # the 1,291,961-byte save file and a little more
    fuzz_wave) echo 65536 ;;       # a short sound: decoding and resampling cost grow with it
    fuzz_midi) echo 65536 ;;       # a long piece
    fuzz_po) echo 65536 ;;         # a PO file several times the demo's
    fuzz_disc_image) echo 131072 ;;  # the volume descriptors, the folders and a few files
    *) echo 4096 ;;
  esac
}

run_one() {  # run_one TARGET: its log in corpus/NAME.log, its status as the exit code
  local target=$1 name
  name=$(basename "$target")
  local corpus=$corpus_root/$name seeds=()
  mkdir -p "$corpus"
  [ -n "$seed_root" ] && [ -d "$seed_root/$name" ] && seeds=("$seed_root/$name")
  # stderr closed for the target's own messages (error boxes); libFuzzer and the sanitizers keep theirs
  (cd "$corpus_root" && QV_FUZZ_GAME=$game "$target" "$corpus" "${seeds[@]}" -max_len="$(max_len "$name")" \
    -max_total_time="$seconds" -seed=1 -rss_limit_mb=4096 -close_fd_mask=2 -print_final_stats=1 \
    >"$corpus_root/$name.log" 2>&1)
}

summary() {  # summary NAME: runs, execs per second and coverage from its log
  local log=$corpus_root/$1.log done
  done=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -1)
  local runs=${done%%[[:space:]]*} cov ft corp rate
  cov=$(grep -Eo 'cov: [0-9]+' <<<"$done" | cut -d' ' -f2)
  ft=$(grep -Eo 'ft: [0-9]+' <<<"$done" | cut -d' ' -f2)
  corp=$(grep -Eo 'corp: [0-9]+' <<<"$done" | cut -d' ' -f2)
  rate=$(grep -Eo 'stat::average_exec_per_sec:[[:space:]]*[0-9]+' "$log" | grep -Eo '[0-9]+$' || true)
  echo "${runs#\#} runs in $seconds s (${rate:-?} execs/s), cov ${cov:-?}, ft ${ft:-?}, corpus ${corp:-?}, no crash"
}

mkdir -p "$corpus_root"
targets=()
for target in "$bin"/fuzz_*; do [ -x "$target" ] && targets+=("$target"); done
for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  name=$(basename "$target")
  rm -f "$corpus_root/$name.status"
  { run_one "$target" && echo 0 || echo 1; } >"$corpus_root/$name.status" &
done
wait
failed=0 ran=0
for target in "${targets[@]}"; do
  name=$(basename "$target")
  log=$corpus_root/$name.log
  if [ "$(cat "$corpus_root/$name.status" 2>/dev/null)" = 0 ]; then
    echo "$name: $(summary "$name")"
  else
    # the crash report from its first line, or the log's end
    echo "$name: FAILED (log: $log)"
    if grep -q '^==[0-9]*==' "$log"; then sed -n '/^==[0-9]*==/,$p' "$log" | head -80; else tail -30 "$log"; fi
    failed=$((failed + 1))
  fi
  ran=$((ran + 1))
done
echo "$((ran - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]
