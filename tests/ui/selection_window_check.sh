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

for tool in Xvfb xdotool xprop; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/deps installs it)"; exit 1; }
done

work=$(mktemp -d)
# Settings and journals of the check's own: it starts as a first start does.
export XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state"
xvfb_pid=
app_pid=
cleanup() {
  set +e
  for pid in "$app_pid" "$xvfb_pid"; do
    if [ -n "$pid" ]; then
      kill "$pid" 2>/dev/null
      wait "$pid" 2>/dev/null
    fi
  done
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  {
    echo "FAIL: $*"
    echo "files: $(cd "$work/files" && ls | tr '\n' ' ')"
    echo "program output:"
    cat "$work/app.log"
  } >&2
  exit 1
}

net_wm_name() {
  LC_ALL=C.UTF-8 xprop -id "$1" _NET_WM_NAME |
    sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p'
}

# The id of the program's visible window whose _NET_WM_NAME is exactly $1, within ten
# seconds.
window_named() {
  for _ in $(seq 100); do
    for w in $(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null); do
      if [ "$(net_wm_name "$w")" = "$1" ]; then
        echo "$w"
        return 0
      fi
    done
    kill -0 "$app_pid" 2>/dev/null || fail "the program ended while waiting for '$1'"
    sleep 0.1
  done
  fail "no window whose _NET_WM_NAME is '$1' within 10 s"
}

window_gone() {
  for _ in $(seq 100); do
    xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | grep -qx "$1" || return 0
    sleep 0.1
  done
  fail "window $1 is still up after 10 s"
}

Xvfb -displayfd 3 -noreset -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
if [ ! -s "$work/display" ]; then
  echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1
fi
export DISPLAY=":$(head -n1 "$work/display")"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY QT_SCALE_FACTOR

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
