#!/usr/bin/env bash
# The platform boundary: only platform/ sees SDL, FreeType, fontconfig,
# FluidSynth or FFmpeg, and engine code calls the C library's file, time and
# random functions only through platform/.
set -u
root=${1:-.}
cd "$root" || exit 2
status=0
leak=$(grep -rlE '#include *[<"](SDL|ft2build|freetype/|fontconfig/|fluidsynth|libav|libsw)' engine frontends 2>/dev/null)
if [ -n "$leak" ]; then
  echo "outside platform/, these include platform libraries:"; echo "$leak"; status=1
fi
calls=$(grep -rnE '\b(fopen|fread|fwrite|fseek|ftell|opendir|time|clock|rand|srand|getenv|gettimeofday|clock_gettime|usleep|nanosleep)\s*\(|std::chrono|<chrono>|<fstream>|std::this_thread::sleep_for' engine 2>/dev/null \
  | grep -vE '^\S+:[0-9]+:\s*//')
if [ -n "$calls" ]; then
  echo "engine code calls the C library's file, time or random functions directly:"; echo "$calls"; status=1
fi
[ $status -eq 0 ] && echo "boundary: clean"
exit $status
