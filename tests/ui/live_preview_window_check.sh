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

support="$(cd "$(dirname "$0")" && pwd)/window_check_support.sh"
# shellcheck source=window_check_support.sh
source "$support"
require_tools Xvfb xdotool xprop dbus-daemon gdbus /usr/libexec/at-spi-bus-launcher
require_atspi
list_cells_py="$(cd "$(dirname "$0")" && pwd)/list_cells.py"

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

start_x_server 1024x768
start_accessibility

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
