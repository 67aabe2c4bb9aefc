#!/usr/bin/env bash
# Starts the built program in a private X server and waits for its main window to be
# mapped under its caption. Fails when it does not come within ten seconds.
#
#   real_window_check.sh <tamsor-renamer> [<ui_window_picture> <output.png>]
#
# With the two extra arguments the window picture is drawn in the same X server
# (the Korean captions need a CJK font such as fonts-nanum).
set -euo pipefail
app=$1
picture_tool=${2:-}
picture=${3:-}

for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/deps installs it)"; exit 1; }
done

work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
  set +e
  if [ -n "$app_pid" ]; then
    kill "$app_pid" 2>/dev/null
    wait "$app_pid" 2>/dev/null
  fi
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# -displayfd picks a free display and writes its number once the server is ready, so
# parallel runs never race for the same display.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
if [ ! -s "$work/display" ]; then
  echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1
fi
export DISPLAY=":$(head -n1 "$work/display")"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

"$app" >"$work/app.log" 2>&1 &
app_pid=$!
found=
for _ in $(seq 100); do
  if xdotool search --onlyvisible --name '^Tamsor Renamer - 1\.00 KOR$' >/dev/null 2>&1; then
    found=yes
    break
  fi
  if ! kill -0 "$app_pid" 2>/dev/null; then
    echo "the program ended before its window came up:"; cat "$work/app.log"; exit 1
  fi
  sleep 0.1
done
if [ -z "$found" ]; then
  echo "no window titled 'Tamsor Renamer - 1.00 KOR' within 10 s"; cat "$work/app.log"; exit 1
fi
echo "window 'Tamsor Renamer - 1.00 KOR' is up on $DISPLAY"

if [ -n "$picture_tool" ]; then
  "$picture_tool" "$picture"
  echo "picture written to $picture"
fi
