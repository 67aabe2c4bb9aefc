#!/usr/bin/env bash
# Starts the built program in a private X server and acts on a selection from the
# keyboard alone:
#
#  - Alt+E and L tick "선택한 항목만" in the Edit menu (the tick is remembered);
#  - Ctrl+Shift+S opens "패턴으로 선택", where "*.jpg" and Enter select the photos;
#  - Ctrl+H adds a head to the selected rows only, Ctrl+A and Enter apply;
#  - on disk only the photos are renamed.
#
#   selection_window_check.sh <tamsor-renamer>
set -euo pipefail
app=$1

support="$(cd "$(dirname "$0")" && pwd)/window_check_support.sh"
# shellcheck source=window_check_support.sh
source "$support"
require_tools Xvfb xdotool xprop
fail_details() {
  echo "files: $(cd "$work/files" && ls | tr '\n' ' ')"
}

start_x_server 1024x768

files="$work/files"
mkdir "$files"
touch "$files/a.jpg" "$files/b.txt" "$files/c.JPG" "$files/d.txt"
"$app" "$files/a.jpg" "$files/b.txt" "$files/c.JPG" "$files/d.txt" >"$work/app.log" 2>&1 &
app_pid=$!
main=$(window_named "Tamsor Renamer - 1.00 KOR")
sleep 0.5  # the files are added as the event loop starts
# Without a window manager nothing hands out the focus: give it as one would.
xdotool windowfocus --sync "$main"

# "선택한 항목만" through the Edit menu; it is saved as it is ticked.
xdotool key alt+e
sleep 0.3
xdotool key l
conf="$XDG_CONFIG_HOME/tamsor-renamer/tamsor-renamer.conf"
for _ in $(seq 50); do
  grep -q '^selectedRowsOnly=true' "$conf" 2>/dev/null && break
  sleep 0.1
done
grep -q '^selectedRowsOnly=true' "$conf" 2>/dev/null ||
  fail "\"선택한 항목만\" was not ticked (settings: $(cat "$conf" 2>/dev/null))"
echo "ticked \"선택한 항목만\" from the Edit menu"

xdotool windowfocus --sync "$main"
xdotool key ctrl+shift+s
select=$(window_named "패턴으로 선택")
xdotool windowfocus --sync "$select"
xdotool type --delay 30 "*.jpg"
xdotool key Return
window_gone "$select"
echo "selected the rows matching *.jpg"

xdotool windowfocus --sync "$main"
xdotool key ctrl+h
head=$(window_named "말머리 추가")
xdotool windowfocus --sync "$head"
xdotool type --delay 30 "X_"
xdotool key Return
window_gone "$head"

xdotool windowfocus --sync "$main"
xdotool key ctrl+a
question=$(window_named "Tamsor Renamer")
xdotool windowfocus --sync "$question"
xdotool key Return
for _ in $(seq 100); do
  [ -e "$files/X_c.JPG" ] && break
  sleep 0.1
done
actual=$(cd "$files" && ls | tr '\n' ' ')
[ "$actual" = "X_a.jpg X_c.JPG b.txt d.txt " ] || fail "files after the apply: $actual"
echo "renamed the selected rows only: $actual"
echo "selection window check passed on $DISPLAY"
