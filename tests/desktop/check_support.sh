# What the desktop checks share, sourced by each: the tools a check needs, a work folder
# removed when it ends, failures counted rather than stopping at the first, and one
# verdict at the end.

# Stops the check when a tool it needs is not installed.
require_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "missing $tool (scripts/deps installs it)"; exit 1; }
  done
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The verdict: the failures counted, or `passed` when there were none.
finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
  fi
  echo "$1"
}
