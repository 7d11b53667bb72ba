#!/usr/bin/env bash
# Installs the demo game from the demo disc's image alone into the mapped C:
# drive (~/.local/share/qv/drive_c) and starts it: the engine runs the disc's
# install scenario from the image (the game drive a CD-ROM drive reading it,
# its root the working folder), in the window when there is a display, else
# headless with the player's answers below, photographing the install into
# OUT_DIR/shots.
# usage: tools/install-demo.sh BIN_DIR ISO_FILE [OUT_DIR]
set -euo pipefail
bin=$1
iso=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
out=${3:-build/install-demo}
args=(--game "$iso")
if [ -z "${QV_HEADLESS:-}" ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
  exec "$bin/qv" "${args[@]}"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# the welcome message; the folder browser: drive C:; the copy on its first
# and last pictures; the desktop question is answered OK; the last message,
# after which the installed game starts
cat >"$work/input.txt" <<'EOS'
idle 60000
shot install-1-welcome
click 400 300
idle 60000
shot install-2-folder
select 1003 0
press 1
idle 3000
shot install-3-copying
idle 4000
shot install-4-finishing
idle 3600000
shot install-5-done
click 400 300
idle 60000
EOS
rm -rf "$out/shots"
"$bin/qv" --headless --sim-clock --no-startup-wait --start-programs --input "$work/input.txt" \
  --trace "$work/trace.jsonl" --shots "$out/shots" "${args[@]}" || true
if ! grep -q '"step":"registered"' "$work/trace.jsonl"; then
  echo "install-demo: the install did not finish" >&2
  grep -E '"ev":"(errorbox|end)"' "$work/trace.jsonl" >&2 || true
  exit 1
fi
grep -o '"ev":"start".*' "$work/trace.jsonl" | head -1
echo "install-demo: installed; the menu entry Quorvane starts it, qv --uninstall removes it"
echo "  screenshots of the install: $out/shots/"
