#!/usr/bin/env bash
# The built program's command-line options, run as a shell runs it: --help and
# --version answer on standard output and end with 0, also where there is no display
# at all; a wrong option ends with a message on standard error and a non-zero status,
# before any window is made; and with no display to open, the program says so in one
# line and ends with status 1 instead of Qt's abort.
#
#   program_options_check.sh <tamsor-renamer>
set -euo pipefail
export LC_ALL=C
app=$1
. "$(dirname "$0")/check_support.sh"

# No display of any kind: a window would fail to start here, so every case below must
# be answered before Qt starts.
unset DISPLAY WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb

# expect <status> <stdout pattern or -> <stderr pattern or -> <arguments...>
expect() {
  local want_status=$1 want_out=$2 want_err=$3
  shift 3
  local status=0
  "$app" "$@" >"$work/out" 2>"$work/err" || status=$?
  local args="$*"
  if [ "$status" -ne "$want_status" ]; then
    fail "'$args' ended with $status, not $want_status"
  fi
  if [ "$want_out" = - ]; then
    [ -s "$work/out" ] && fail "'$args' wrote to standard output: $(cat "$work/out")"
  elif ! grep -qE -- "$want_out" "$work/out"; then
    fail "'$args': standard output lacks /$want_out/: $(cat "$work/out")"
  fi
  if [ "$want_err" = - ]; then
    [ -s "$work/err" ] && fail "'$args' wrote to standard error: $(cat "$work/err")"
  elif ! grep -qE -- "$want_err" "$work/err"; then
    fail "'$args': standard error lacks /$want_err/: $(cat "$work/err")"
  fi
  return 0
}

expect 0 '^Tamsor Renamer 1\.00 KOR$' - --version
expect 0 '^Usage: tamsor-renamer ' - --help
expect 0 '^Usage: tamsor-renamer ' - -h
expect 0 '^Usage: tamsor-renamer ' - "a file.txt" --help
expect 2 - "^tamsor-renamer: unknown option '--frobnicate'$" --frobnicate
expect 2 - "^Try 'tamsor-renamer --help'" -x
expect 2 - "unknown option '-platform'" -platform offscreen
expect 2 - "option '-session' needs a value" -session
# A name with bytes that are not UTF-8 comes back in the message exactly as given.
expect 2 - "unknown option '-$(printf '\xff')'" "-$(printf '\xff')"

# Started without a display and without a platform of its own: one line that says what
# is missing, and status 1, before Qt could abort.
(
  unset QT_QPA_PLATFORM
  expect 1 - '^tamsor-renamer: no display found: set DISPLAY or WAYLAND_DISPLAY$'
  [ "$(wc -l <"$work/err")" -eq 1 ] || fail "no display: not exactly one line: $(cat "$work/err")"
  # A display named that does not answer: Qt's own abort is turned into the same kind
  # of line and status.
  DISPLAY=:97 expect 1 - '^tamsor-renamer: no display could be opened \(DISPLAY=:97, '
  exit "$failures"
) || failures=$((failures + $?))

# --version prints one line and nothing else.
"$app" --version >"$work/out"
[ "$(wc -l <"$work/out")" -eq 1 ] || fail "--version printed more than one line"

finish "all option checks passed"
