#!/usr/bin/env bash
# The desktop entry as GLib's file managers (Files, Nemo, Caja, Thunar) read it: once
# installed, with its MIME cache made as the package's installation makes it, it is
# among the applications registered for folders and for files of no known type, which
# its MimeType names. (Files of a known type reach it through MIME inheritance in the
# file managers built on Qt's rule, checked by desktop_open_with_test.)
#
#   open_with_check.sh <desktop entry> <tamsor-renamer>
set -euo pipefail
export LC_ALL=C.UTF-8
entry=$1
app=$2
. "$(dirname "$0")/check_support.sh"
require_tools gio update-desktop-database

# A home of the check's own: the entry in its applications, no user choices of
# defaults, and the program found on PATH as the entry's Exec names it (GLib leaves out
# an entry whose program it cannot find).
mkdir -p "$work/data/applications" "$work/config" "$work/bin"
cp "$entry" "$work/data/applications/"
ln -s "$(cd "$(dirname "$app")" && pwd)/$(basename "$app")" "$work/bin/tamsor-renamer"
update-desktop-database "$work/data/applications"
export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" PATH="$work/bin:$PATH"

for type in inode/directory application/octet-stream; do
  registered=$(gio mime "$type" | sed -n '/^Registered applications:/,/^[^[:space:]]/p')
  echo "$type: $(echo "$registered" | tr -d '\t' | tr '\n' ' ')"
  grep -qxF "$(printf '\t')tamsor-renamer.desktop" <<<"$registered" ||
    fail "not offered for $type"
done

finish "offered for folders and files"
