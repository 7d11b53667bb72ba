#!/usr/bin/env bash
# The story's backgrounds: a day sky and a night sky with the moon.
# usage: demo/graphics/backgrounds.sh OUT_DIR   (writes OUT_DIR/NAME.bmp)
set -euo pipefail
out=$1
. "$(dirname "$0")/../lib.sh"

name=BG01 bmp -size 800x600 gradient:'#87b5e8'-'#f3e7c9' "${dither[@]}"
name=BG02 bmp -size 800x600 gradient:'#20203a'-'#5a3a60' "${dither[@]}" -fill '#ffffe0' -draw 'circle 620,120 650,120'
