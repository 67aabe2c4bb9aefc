#!/usr/bin/env bash
# Starts the built program in a private X server and drives it from the keyboard: two
# Applies (F3, typing, Enter; Ctrl+A and Enter), then a new start of the program, where
# Ctrl+Z and Enter take back the newer Apply and, pressed again, the older one, each
# seen on disk.
#
#   history_window_check.sh <tamsor-renamer>
set -euo pipefail
app=$1

support="$(cd "$(dirname "$0")" && pwd)/window_check_support.sh"
# shellcheck source=window_check_support.sh
source "$support"
require_tools Xvfb xdotool xprop
files="$work/files"
fail_details() {
  echo "files: $(cd "$files" && echo *)"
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

start_x_server 1024x768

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
