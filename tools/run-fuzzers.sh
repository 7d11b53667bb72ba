#!/usr/bin/env bash
# Runs every fuzz target for a few seconds; a crash fails the run.
# usage: tools/run-fuzzers.sh BIN_DIR SECONDS
set -euo pipefail
bin=$(cd "$1" && pwd) seconds=$2
corpus_root=$(cd "$(dirname "$bin")" && pwd)/corpus
failed=0 ran=0
for target in "$bin"/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  mkdir -p "$corpus_root/$name"
  if (cd "$corpus_root" && "$target" "$corpus_root/$name" -max_total_time="$seconds" -seed=1 -rss_limit_mb=4096 \
        > "$corpus_root/$name.log" 2>&1); then
    echo "fuzz $name: $(grep -Eo 'Done [0-9]+ runs' "$corpus_root/$name.log" | tail -1)"
  else
    echo "fuzz $name: FAILED (log: $corpus_root/$name.log)"; tail -30 "$corpus_root/$name.log"; failed=$((failed + 1))
  fi
  ran=$((ran + 1))
done
echo "$((ran - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]
