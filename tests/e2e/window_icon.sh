#!/usr/bin/env bash
# window_icon.sh <program> <python3 with python3-xlib>
# Run under a display of its own (with_xvfb.py): starts the program and checks
# that its window carries the default window icon (_NET_WM_ICON), then closes
# the window as a window manager would and expects exit status 0.
set -euo pipefail
program=$1 python=$2
title="Quorvane Zeduzuzo OS"
here=$(cd "$(dirname "$0")" && pwd)
[ -n "${DISPLAY:-}" ] || { echo "no display: run under with_xvfb.py"; exit 1; }

app=
trap '[ -z "$app" ] || kill "$app" 2>/dev/null || true' EXIT

"$program" &
app=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name "^$title\$" | head -n 1)
[ -n "$window" ] || { echo "no window titled '$title'"; exit 1; }

# "_NET_WM_ICON=w,h,argb,argb,..." with the first icon's pixels row by row.
IFS=, read -r -a icon <<<"$(xprop -id "$window" -notype -f _NET_WM_ICON 32c '=$0+\n' _NET_WM_ICON | cut -d= -f2 | tr -d ' ')"
width=${icon[0]:-0} height=${icon[1]:-0}
echo "window icon: ${width}x${height}, ${#icon[@]} values"
if [ "$width" -lt 32 ] || [ "$height" -lt 32 ] || [ "${#icon[@]}" -lt $((2 + width * height)) ]; then
  echo "expected a window icon of at least 32x32"; exit 1
fi
# Near the top edge, mid-width, the artwork shows its opaque background
# #040906; a red/blue mix-up would read 0xff060904.
x=$((width / 2)) y=$((height / 16))
pixel=$(printf '0x%08x' "${icon[$((2 + y * width + x))]}")
if [ "$pixel" != 0xff040906 ]; then
  echo "pixel ($x,$y) is $pixel, expected 0xff040906"; exit 1
fi

"$python" "$here/close_window.py" "$title"
for _ in $(seq 300); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
status=0
wait "$app" || status=$?
app=
echo "exit status $status"
[ "$status" -eq 0 ]
