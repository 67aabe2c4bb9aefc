#!/usr/bin/env bash
# Starts the built program in a private X server and drives it from the keyboard: two
# Applies (F3, typing, Enter; Ctrl+A and Enter), then a new start of the program, where
# Ctrl+Z and Enter take back the newer Apply and, pressed again, the older one, each
# seen on disk.
#
#   history_window_check.sh <tamsor-renamer>
set -euo pipefail
app=$1

for tool in Xvfb xdotool xprop; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/deps installs it)"; exit 1; }
done

work=$(mktemp -d)
# Settings and journals of the check's own: the user's are left alone.
export XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state"
xvfb_pid=
app_pid=
stop_app() {
  if [ -n "$app_pid" ]; then
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
    app_pid=
  fi
}
cleanup() {
  set +e
  stop_app
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  {
    echo "FAIL: $*"
    echo "files: $(cd "$files" && echo *)"
    echo "program output:"
    cat "$work/app.log"
  } >&2
  exit 1
}

net_wm_name() {
  LC_ALL=C.UTF-8 xprop -id "$1" _NET_WM_NAME |
    sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p'
}

# The id of the program's visible window named exactly $1, waiting up to $2 tenths of a
# second (100 by default); nothing when there is none by then.
find_window() {
  for _ in $(seq "${2:-100}"); do
    for w in $(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null); do
      if [ "$(net_wm_name "$w")" = "$1" ]; then
        echo "$w"
        return 0
      fi
    done
    kill -0 "$app_pid" 2>/dev/null || fail "the program ended while waiting for '$1'"
    sleep 0.1
  done
}

window_named() {
  local w
  w=$(find_window "$1")
  [ -n "$w" ] || fail "no window whose _NET_WM_NAME is '$1' within 10 s"
  echo "$w"
}

window_gone() {
  for _ in $(seq 100); do
    xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | grep -qx "$1" || return 0
    sleep 0.1
  done
  fail "window $1 is still up after 10 s"
}

# Waits up to ten seconds until the folder holds exactly the names $1 (space-separated).
files_are() {
  for _ in $(seq 100); do
    [ "$(cd "$files" && echo *)" = "$1" ] && return 0
    sleep 0.1
  done
  fail "the files are not '$1'"
}

# Answers the program's question with Enter (Yes).
answer_yes() {
  local question
  question=$(window_named "Tamsor Renamer")
  xdotool windowfocus --sync "$question"
  xdotool key Return
  window_gone "$question"
}

# F3, the text to find, Tab, its replacement, Enter: the preview. Then Ctrl+A and Enter.
apply_from_keyboard() {
  xdotool windowfocus --sync "$main"
  xdotool key F3
  local find
  find=$(window_named "바꾸기")
  xdotool windowfocus --sync "$find"
  xdotool type --delay 30 "$1"
  xdotool key Tab
  xdotool type --delay 30 "$2"
  xdotool key Return
  window_gone "$find"
  xdotool windowfocus --sync "$main"
  xdotool key ctrl+a
  answer_yes
}

# Ctrl+Z until the question comes: the journals are looked through after each Undo,
# on a thread of their own, and until then Ctrl+Z says to try again in a moment.
undo_from_keyboard() {
  local question=
  for _ in $(seq 20); do
    xdotool windowfocus --sync "$main"
    xdotool key ctrl+z
    question=$(find_window "Tamsor Renamer" 10)
    [ -n "$question" ] && break
  done
  [ -n "$question" ] || fail "Ctrl+Z asked nothing"
  xdotool windowfocus --sync "$question"
  xdotool key Return
  window_gone "$question"
}

Xvfb -displayfd 3 -noreset -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY QT_SCALE_FACTOR

files="$work/files"
mkdir "$files"
touch "$files/a.txt" "$files/keep.txt"

# --- Two Applies -----------------------------------------------------------------------
"$app" "$files/a.txt" >"$work/app.log" 2>&1 &
app_pid=$!
main=$(window_named "Tamsor Renamer - 1.00 KOR")
sleep 0.5  # the file is added as the event loop starts
apply_from_keyboard a m
files_are "keep.txt m.txt"
echo "first Apply: a.txt -> m.txt"
apply_from_keyboard m n
files_are "keep.txt n.txt"
echo "second Apply: m.txt -> n.txt"
stop_app
[ "$(ls "$XDG_STATE_HOME"/tamsor-renamer/apply-*.journal | wc -l)" = 2 ] ||
  fail "not two journals after two Applies"

# --- A new start: Ctrl+Z twice ---------------------------------------------------------
"$app" >"$work/app.log" 2>&1 &
app_pid=$!
main=$(window_named "Tamsor Renamer - 1.00 KOR")
undo_from_keyboard
files_are "keep.txt m.txt"
echo "after a restart, Ctrl+Z took back the second Apply"
undo_from_keyboard
files_are "a.txt keep.txt"
echo "Ctrl+Z again took back the first Apply"
stop_app
echo "history window check passed on $DISPLAY"
