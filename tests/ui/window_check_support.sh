# What the checks that drive the built program in a private X server share; sourced
# after `set -euo pipefail`. It makes the check's folder ($work, with settings and
# journals of its own, so that the program starts as a first start does and the user's
# are left alone), stops everything it started on exit, and gives:
#
#   require_tools TOOL...        ends the check when a tool is missing
#   require_atspi                ends it when Python's accessibility bindings are missing
#   start_x_server WIDTHxHEIGHT  a private X server; exports DISPLAY
#   start_accessibility          a session bus with the accessibility bus switched on,
#                                as a screen reader switches it on
#   fail TEXT                    says why (and what `fail_details`, when the check
#                                defines it, adds) with the program's output; exit 1
#   net_wm_name, find_window, window_named, window_gone
#
# The program's process id goes in $app_pid, its output in $work/app.log.

# Debian's own Python, which has its GObject bindings (python3-gi), whatever else is first
# on the PATH.
python=/usr/bin/python3

require_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "missing $tool (scripts/deps installs it)"; exit 1; }
  done
}

require_atspi() {
  "$python" -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null ||
    { echo "missing python3-gi or gir1.2-atspi-2.0 (scripts/deps installs them)"; exit 1; }
}

work=$(mktemp -d)
export XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state"
xvfb_pid=
app_pid=
bus_pid=
a11y_pid=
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
  for pid in "$a11y_pid" "$bus_pid" "$xvfb_pid"; do
    if [ -n "$pid" ]; then
      kill "$pid" 2>/dev/null
      wait "$pid" 2>/dev/null
    fi
  done
  rm -rf "$work"
}
trap cleanup EXIT

# Also called inside $(...): everything goes to the error stream, which is not captured.
fail() {
  {
    echo "FAIL: $*"
    if declare -F fail_details >/dev/null; then
      fail_details
    fi
    echo "program output:"
    cat "$work/app.log" 2>/dev/null
  } >&2
  exit 1
}

# The window's _NET_WM_NAME, as UTF-8 text.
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

# The same, failing the check when there is no such window within ten seconds.
window_named() {
  local w
  w=$(find_window "$1")
  [ -n "$w" ] || fail "no window whose _NET_WM_NAME is '$1' within 10 s"
  echo "$w"
}

# Waits until window $1 is no longer mapped.
window_gone() {
  for _ in $(seq 100); do
    xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | grep -qx "$1" || return 0
    sleep 0.1
  done
  fail "window $1 is still up after 10 s"
}

# Waits up to 10 s for the server that writes file $1 once it is ready; otherwise says
# $2, shows its log $3 and ends the check.
await_written() {
  for _ in $(seq 100); do
    [ -s "$1" ] && return 0
    sleep 0.1
  done
  echo "$2"
  cat "$3"
  exit 1
}

# -displayfd picks a free display and writes its number once the server is ready, so
# parallel runs never race for the same display. -noreset: by default the server resets
# when its last client leaves, and a program started during that reset cannot connect.
start_x_server() {
  Xvfb -displayfd 3 -noreset -screen 0 "$1x24" -nolisten tcp 3>"$work/display" \
    >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  await_written "$work/display" "Xvfb did not start" "$work/xvfb.log"
  export DISPLAY=":$(head -n1 "$work/display")"
  unset QT_QPA_PLATFORM WAYLAND_DISPLAY QT_SCALE_FACTOR
}

start_accessibility() {
  dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$work/bus" \
    >"$work/bus.log" 2>&1 &
  bus_pid=$!
  await_written "$work/bus" "the session bus did not start" "$work/bus.log"
  DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/bus")
  export DBUS_SESSION_BUS_ADDRESS
  /usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/a11y.log" 2>&1 &
  a11y_pid=$!
  for _ in $(seq 100); do
    gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
      --method org.freedesktop.DBus.Properties.Set org.a11y.Status IsEnabled '<true>' \
      >/dev/null 2>&1 && break
    sleep 0.1
  done
}
