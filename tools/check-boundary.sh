#!/usr/bin/env bash
# The platform boundary: only platform/ sees SDL, FreeType, fontconfig,
# FluidSynth, FFmpeg or libarchive, and engine code calls the C library's file, time and
# random functions only through platform/. The engine's floors: a file
# includes engine headers of its own floor or the floors beneath it only.
set -u
root=${1:-.}
cd "$root" || exit 2
status=0
leak=$(grep -rlE '#include *[<"](SDL|ft2build|freetype/|fontconfig/|fluidsynth|libav|libsw|archive\.h|archive_entry\.h)' engine frontends 2>/dev/null)
if [ -n "$leak" ]; then
  echo "outside platform/, these include platform libraries:"; echo "$leak"; status=1
fi
calls=$(grep -rnE '\b(fopen|fread|fwrite|fseek|ftell|opendir|time|clock|rand|srand|getenv|gettimeofday|clock_gettime|usleep|nanosleep)\s*\(|std::chrono|<chrono>|<fstream>|std::this_thread::sleep_for' engine 2>/dev/null \
  | grep -vE '^\S+:[0-9]+:\s*//')
if [ -n "$calls" ]; then
  echo "engine code calls the C library's file, time or random functions directly:"; echo "$calls"; status=1
fi

# The engine's floors, lowest first (docs/architecture.md). The script folder
# has two: the language (tokens, arguments, registers, scenarios) that every
# command handler reads its arguments with, and the interpreter, which
# dispatches to every subsystem's handlers.
floor_of() {
  case $1 in
    engine/core/*) echo 0 ;;
    engine/archive/* | engine/resources/*) echo 1 ;;
    engine/save/*) echo 2 ;;
    engine/script/interpreter.* | engine/script/statements.* | engine/script/command_table.*) echo 9 ;;
    engine/script/*) echo 3 ;;
    engine/media/*) echo 4 ;;
    engine/graphics/*) echo 5 ;;
    engine/text/*) echo 6 ;;
    engine/ui/*) echo 7 ;;
    engine/extras/* | engine/install/* | engine/diag/*) echo 8 ;;
    engine/shell/*) echo 10 ;;
    *) echo unknown ;;
  esac
}
upward=""
while IFS= read -r line; do
  file=${line%%:*}
  header=${line#*\"}; header=${header%%\"*}
  from=$(floor_of "$file"); to=$(floor_of "$header")
  if [ "$from" = unknown ] || [ "$to" = unknown ]; then
    upward+="$file -> $header (a folder with no floor)"$'\n'
  elif [ "$to" -gt "$from" ]; then
    upward+="$file -> $header"$'\n'
  fi
done < <(grep -rnE '^#include "engine/' engine 2>/dev/null | sed -E 's/^([^:]+):[0-9]+:/\1:/')
if [ -n "$upward" ]; then
  echo "engine files include a header of a higher floor:"; printf '%s' "$upward"; status=1
fi
[ $status -eq 0 ] && echo "boundary: clean"
exit $status
