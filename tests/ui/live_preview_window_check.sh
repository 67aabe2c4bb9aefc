#!/usr/bin/env bash
# Starts the built program in a private X server with a few files and checks, from the
# keyboard and reading the list as a screen reader reads it (through the accessibility
# tree), that the list follows the typing in the find dialog:
#
#  - F4 opens the pattern find; Tab, Space tick "그룹 참조 사용"; a pattern with groups
#    and a replacement that swaps them are typed;
#  - before OK, the list's new names show the swap, and the files' rows are what the
#    names on disk are;
#  - Enter (OK) keeps them, as the preview itself makes them; the files on disk stay;
#  - F4 again, a text that changes every name, then Esc: the list shows the swap again.
#
#   live_preview_window_check.sh <tamsor-renamer>
set -euo pipefail
app=$1

for tool in Xvfb xdotool xprop dbus-daemon gdbus /usr/libexec/at-spi-bus-launcher; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/deps installs it)"; exit 1; }
done
# Debian's own Python, which has its GObject bindings (python3-gi), whatever else is first
# on the PATH.
python=/usr/bin/python3
"$python" -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null ||
  { echo "missing python3-gi or gir1.2-atspi-2.0 (scripts/deps installs them)"; exit 1; }
list_cells_py="$(cd "$(dirname "$0")" && pwd)/list_cells.py"

work=$(mktemp -d)
# Settings and journals of the check's own: a first start, the user's left alone.
export XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state"
xvfb_pid=
app_pid=
bus_pid=
a11y_pid=
cleanup() {
  set +e
  for pid in "$app_pid" "$a11y_pid" "$bus_pid" "$xvfb_pid"; do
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
    echo "program output:"
    cat "$work/app.log"
  } >&2
  exit 1
}

net_wm_name() {
  LC_ALL=C.UTF-8 xprop -id "$1" _NET_WM_NAME |
    sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p'
}

# The id of the program's visible window whose _NET_WM_NAME is exactly $1, waited for up
# to ten seconds.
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

# The new names the list shows, one a line, read through the accessibility tree.
new_names() {
  "$python" "$list_cells_py" "Tamsor Renamer" "파일 리스트" 1 2>>"$work/a11y.log"
}

# Waits up to ten seconds until the list's new names are $1 (lines).
list_shows() {
  local names=
  for _ in $(seq 50); do
    names=$(new_names)
    [ "$names" = "$1" ] && return 0
    sleep 0.2
  done
  fail "the list shows '$(echo $names)', not '$(echo $1)'"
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

# A session bus with the accessibility bus on it, switched on as a screen reader does.
dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$work/bus" >"$work/bus.log" 2>&1 &
bus_pid=$!
for _ in $(seq 100); do
  [ -s "$work/bus" ] && break
  sleep 0.1
done
[ -s "$work/bus" ] || { echo "the session bus did not start"; cat "$work/bus.log"; exit 1; }
export DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/bus")
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/a11y.log" 2>&1 &
a11y_pid=$!
for _ in $(seq 100); do
  gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
    --method org.freedesktop.DBus.Properties.Set org.a11y.Status IsEnabled '<true>' \
    >/dev/null 2>&1 && break
  sleep 0.1
done

files="$work/files"
mkdir "$files"
touch "$files/cat-dog.txt" "$files/red-fox.jpg" "$files/plain.txt"
"$app" "$files/cat-dog.txt" "$files/red-fox.jpg" "$files/plain.txt" >"$work/app.log" 2>&1 &
app_pid=$!
main=$(window_named "Tamsor Renamer - 1.00 KOR")
list_shows "$(printf 'cat-dog.txt\nred-fox.jpg\nplain.txt')"
echo "the list holds the three files"

# F4: the pattern find. Its find field has the focus; three Tabs reach the group
# references under the pattern box, which Space ticks; three back to the find field.
xdotool windowfocus --sync "$main"
xdotool key F4
find=$(window_named "바꾸기")
xdotool windowfocus --sync "$find"
xdotool key Tab Tab Tab space shift+Tab shift+Tab shift+Tab
xdotool type --delay 40 '(\w+)-(\w+)'
xdotool key Tab
xdotool type --delay 40 '$2-$1'
swapped=$(printf 'dog-cat.txt\nfox-red.jpg\nplain.txt')
list_shows "$swapped"
echo "before OK the list shows: $(echo $(new_names))"
[ "$(cd "$files" && ls | tr '\n' ' ')" = "cat-dog.txt plain.txt red-fox.jpg " ] ||
  fail "the files on disk changed before OK"

xdotool key Return
window_gone "$find"
list_shows "$swapped"
echo "after OK the list shows the same"

# A change that is cancelled gives back what the list showed.
xdotool windowfocus --sync "$main"
xdotool key F4
find=$(window_named "바꾸기")
xdotool windowfocus --sync "$find"
xdotool type --delay 40 '^'
xdotool key Tab
xdotool type --delay 40 'x_'
list_shows "$(printf 'x_dog-cat.txt\nx_fox-red.jpg\nx_plain.txt')"
xdotool key Escape
window_gone "$find"
list_shows "$swapped"
echo "Esc gives back: $(echo $(new_names))"
[ "$(cd "$files" && ls | tr '\n' ' ')" = "cat-dog.txt plain.txt red-fox.jpg " ] ||
  fail "the files on disk changed"
echo "live preview window check passed on $DISPLAY"
