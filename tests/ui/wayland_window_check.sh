#!/usr/bin/env bash
# Starts the built program in a Wayland session of its own (weston without a screen),
# with no X11 display and no QT_QPA_PLATFORM, as a Wayland desktop starts it: it must
# open its main window as a Wayland client itself, not through XWayland. The Wayland
# library's own trace of the program's requests shows the window: a toplevel surface
# titled with the program's caption.
#
#   wayland_window_check.sh <tamsor-renamer>
set -euo pipefail
app=$1
command -v weston >/dev/null || { echo "missing weston (scripts/deps installs it)"; exit 1; }

work=$(mktemp -d)
chmod 700 "$work"
weston_pid=
app_pid=
cleanup() {
  set +e
  for pid in $app_pid $weston_pid; do
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  echo "--- weston:"
  tail -20 "$work/weston.log"
  echo "--- the program:"
  grep -v '^\[' "$work/app.log" | tail -20
  exit 1
}

export XDG_RUNTIME_DIR="$work" XDG_CONFIG_HOME="$work/config"
unset DISPLAY WAYLAND_DISPLAY WAYLAND_SOCKET QT_QPA_PLATFORM XDG_SESSION_TYPE
weston --backend=headless-backend.so --socket=wayland-check --idle-time=0 \
  >"$work/weston.log" 2>&1 &
weston_pid=$!
for _ in $(seq 100); do
  [ -S "$work/wayland-check" ] && break
  kill -0 "$weston_pid" 2>/dev/null || fail "weston did not start"
  sleep 0.1
done
[ -S "$work/wayland-check" ] || fail "weston made no socket"

WAYLAND_DISPLAY=wayland-check WAYLAND_DEBUG=client "$app" >"$work/app.log" 2>&1 &
app_pid=$!
# The toplevel surface titled with the caption, and a picture attached to a surface.
title='xdg_toplevel@[0-9]+\.set_title\("Tamsor Renamer - 1\.00 KOR"\)'
drawn='wl_surface@[0-9]+\.attach\(wl_buffer@'
shown() { grep -qE "$title" "$work/app.log" && grep -qE "$drawn" "$work/app.log"; }
for _ in $(seq 300); do
  shown && break
  kill -0 "$app_pid" 2>/dev/null || fail "the program ended"
  sleep 0.1
done
grep -qE "$title" "$work/app.log" || fail "no Wayland window titled 'Tamsor Renamer - 1.00 KOR'"
grep -qE "$drawn" "$work/app.log" || fail "the window was never drawn"
echo "the main window opened natively on Wayland"
