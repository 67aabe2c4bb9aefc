#!/usr/bin/env bash
# Starts the built program in a private X server of 1024x600 and drives it from the
# keyboard as a person without a mouse would, reading what the desktop reads:
#
#  - every window's _NET_WM_NAME (what title bars and task bars show) is its caption
#    exactly: the main window, the find dialog and the question box;
#  - F3, typing, Tab, typing and Enter run a find and replace;
#  - F8 goes to the row whose new name is taken, and the status bar, read through the
#    accessibility tree as a screen reader reads it, tells why;
#  - Tab leads from the list through the command buttons, and Space presses one
#    ("적용", the ninth): the files are renamed on disk;
#  - with QT_SCALE_FACTOR=2 the window is larger than the screen, and its top-left
#    corner, and a dialog's, still lie on it;
#  - a named pipe and a gigabyte-long damaged journal in the journal folder delay
#    nothing: the window is drawn and answers F3 at once.
#
#   real_window_check.sh <tamsor-renamer> [<ui_window_picture> <output.png>]
#
# With the two extra arguments the window picture is drawn in the same X server
# (the Korean captions need a CJK font such as fonts-nanum).
set -euo pipefail
app=$1
picture_tool=${2:-}
picture=${3:-}

support="$(cd "$(dirname "$0")" && pwd)/window_check_support.sh"
# shellcheck source=window_check_support.sh
source "$support"
require_tools Xvfb xdotool xprop dbus-daemon gdbus /usr/libexec/at-spi-bus-launcher
require_atspi
status_bar_text_py="$(cd "$(dirname "$0")" && pwd)/status_bar_text.py"
fail_details() {
  if [ -n "$app_pid" ]; then
    echo "windows of the program:"
    for w in $(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null); do
      echo "  $w '$(net_wm_name "$w")'"
    done
  fi
}

# Fails unless the top-left corner of window $1 lies on the 1024x600 screen.
top_left_on_screen() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$1")"
  echo "$2 at $X,$Y, ${WIDTH}x${HEIGHT}"
  if [ "$X" -lt 0 ] || [ "$Y" -lt 0 ] || [ "$X" -ge 1024 ] || [ "$Y" -ge 600 ]; then
    fail "$2's top-left corner $X,$Y is off the 1024x600 screen"
  fi
}

# Without -noreset the server resets when its last client leaves, and a program started
# during that reset cannot connect (seen between the two runs below).
start_x_server 1024x600
# Programs publish their windows' accessibility trees on the session bus's accessibility
# bus, switched on as a screen reader switches it on when it starts.
start_accessibility

# Waits up to ten seconds until the program's status bar, read through the accessibility
# tree, says $1.
status_bar_says() {
  local text=
  for _ in $(seq 50); do
    text=$("$python" "$status_bar_text_py" "Tamsor Renamer" "상태 표시줄" 2>>"$work/a11y.log")
    [ "$text" = "$1" ] && return 0
    sleep 0.2
  done
  fail "the status bar says '$text', not '$1'"
}

# --- The keyboard alone, at the normal scale -----------------------------------------
files="$work/files"
mkdir "$files"
# a1.txt is to become a2.txt, a name already taken.
touch "$files/a1.txt" "$files/b1.txt" "$files/a2.txt"
"$app" "$files/a1.txt" "$files/b1.txt" >"$work/app.log" 2>&1 &
app_pid=$!
main=$(window_named "Tamsor Renamer - 1.00 KOR")
echo "main window $main: _NET_WM_NAME '$(net_wm_name "$main")'"
top_left_on_screen "$main" "the main window"
sleep 0.5  # the two files are added as the event loop starts

# Without a window manager nothing hands out the focus: give it as one would.
xdotool windowfocus --sync "$main"
xdotool key F3
find=$(window_named "바꾸기")
echo "find dialog $find: _NET_WM_NAME '$(net_wm_name "$find")'"
xdotool type --delay 30 "1"
xdotool key Tab
xdotool type --delay 30 "2"
xdotool key Return
window_gone "$find"

# F8 goes to the row that Apply would fail, and the status bar says why.
xdotool windowfocus --sync "$main"
xdotool key F8
status_bar_says "같은 이름의 항목이 이미 있습니다: $files/a2.txt"
echo "F8: the status bar reads '같은 이름의 항목이 이미 있습니다: $files/a2.txt'"

# The list has the focus; nine Tabs reach the ninth command button, "적용".
for _ in $(seq 9); do
  xdotool key Tab
  sleep 0.05
done
xdotool key space
question=$(window_named "Tamsor Renamer")
echo "question box $question: _NET_WM_NAME '$(net_wm_name "$question")'"
xdotool windowfocus --sync "$question"
xdotool key Return
for _ in $(seq 100); do
  [ -e "$files/b2.txt" ] && break
  sleep 0.1
done
actual=$(cd "$files" && ls)
[ "$actual" = "$(printf 'a1.txt\na2.txt\nb2.txt')" ] || fail "files after the keyboard run: $actual"
echo "renamed from the keyboard: $(echo $actual)"
# The Apply's journal is where XDG_STATE_HOME says, not in the user's own state folder.
ls "$XDG_STATE_HOME"/tamsor-renamer/apply-*.journal >/dev/null 2>&1 ||
  fail "no journal under XDG_STATE_HOME ($XDG_STATE_HOME) after the Apply"
stop_app

# --- Twice the scale on a small screen -----------------------------------------------
QT_SCALE_FACTOR=2 "$app" >"$work/app.log" 2>&1 &
app_pid=$!
main=$(window_named "Tamsor Renamer - 1.00 KOR")
top_left_on_screen "$main" "the main window at scale 2"
xdotool windowfocus --sync "$main"
xdotool key F3
find=$(window_named "바꾸기")
top_left_on_screen "$find" "the find dialog at scale 2"
xdotool windowfocus --sync "$find"
xdotool key Escape
window_gone "$find"
stop_app

# --- Whatever lies in the journal folder ----------------------------------------------
# The newest "journal" is a named pipe, which a reader would wait on for ever; the next
# a valid start and then a gigabyte without a line end.
journals="$XDG_STATE_HOME/tamsor-renamer"
mkdir -p "$journals"
mkfifo "$journals/apply-99999999T999999.000000000-1.journal"
printf 'tamsor-renamer journal 2\nbegin 1765795612 1\n' \
  >"$journals/apply-99999999T999998.000000000-1.journal"
truncate -s 1G "$journals/apply-99999999T999998.000000000-1.journal"
"$app" >"$work/app.log" 2>&1 &
app_pid=$!
main=$(window_named "Tamsor Renamer - 1.00 KOR")
# Drawn: a window never painted is one flat colour.
colours=0
for _ in $(seq 50); do
  colours=$(import -window "$main" -format '%k' info: 2>/dev/null || echo 0)
  [ "$colours" -gt 10 ] && break
  sleep 0.1
done
[ "$colours" -gt 10 ] || fail "the main window was not drawn with a named pipe among the journals"
xdotool windowfocus --sync "$main"
xdotool key F3
find=$(window_named "바꾸기")
echo "drawn ($colours colours) and answering with a named pipe among the journals"
xdotool windowfocus --sync "$find"
xdotool key Escape
window_gone "$find"
stop_app

if [ -n "$picture_tool" ]; then
  "$picture_tool" "$picture"
  echo "picture written to $picture"
fi
echo "real window check passed on $DISPLAY"
