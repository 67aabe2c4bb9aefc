#!/usr/bin/env bash
# `cmake --install` into a scratch prefix: the program and its photo date reader, its
# desktop entry, its icon in the hicolor theme, its AppStream metadata, Dolphin's service
# menu and Nemo's action land where the program, desktops and file managers look for
# them, as the very files of the source tree, and the installed entry and metadata pass
# the desktops' own validators.
#
#   install_check.sh <cmake> <build dir> <data dir>
set -euo pipefail
export LC_ALL=C
cmake=$1
build=$2
data=$3
. "$(dirname "$0")/check_support.sh"
require_tools desktop-file-validate appstreamcli
prefix="$work/prefix with space"

"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" ||
  { cat "$work/install.log"; exit 1; }

desktop=share/applications/tamsor-renamer.desktop
icon=share/icons/hicolor/scalable/apps/tamsor-renamer.svg
metainfo=share/metainfo/io.github.tamsor_renamer.tamsor_renamer.metainfo.xml
reader=libexec/tamsor-renamer/tamsor-date-reader
servicemenu=share/kio/servicemenus/tamsor-renamer.desktop
nemo_action=share/nemo/actions/tamsor-renamer.nemo_action

[ -x "$prefix/bin/tamsor-renamer" ] || fail "bin/tamsor-renamer is missing or not executable"
# The photo date reader, where the program looks for it: ../libexec/tamsor-renamer/ from
# its own folder.
[ -x "$prefix/bin/../$reader" ] || fail "$reader is missing or not executable"
cmp -s "$prefix/$desktop" "$data/tamsor-renamer.desktop" || fail "$desktop differs or is missing"
cmp -s "$prefix/$icon" "$data/tamsor-renamer.svg" || fail "$icon differs or is missing"
cmp -s "$prefix/$metainfo" "$data/io.github.tamsor_renamer.tamsor_renamer.metainfo.xml" ||
  fail "$metainfo differs or is missing"
cmp -s "$prefix/$servicemenu" "$data/tamsor-renamer-servicemenu.desktop" ||
  fail "$servicemenu differs or is missing"
cmp -s "$prefix/$nemo_action" "$data/tamsor-renamer.nemo_action" ||
  fail "$nemo_action differs or is missing"

# Nothing else is installed: no libraries, headers or test programs.
expected=$(printf '%s\n' bin/tamsor-renamer "$reader" "$desktop" "$icon" "$metainfo" \
  "$servicemenu" "$nemo_action" | sort)
actual=$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort)
[ "$actual" = "$expected" ] || fail "installed files differ from the expected seven:
$actual"

if ! desktop-file-validate "$prefix/$desktop" >"$work/validate.log" 2>&1 ||
  [ -s "$work/validate.log" ]; then
  fail "desktop-file-validate: $(cat "$work/validate.log")"
fi
# appstreamcli ends with 0 after pedantic remarks, and then names them.
if ! appstreamcli validate --pedantic --no-net "$prefix/$metainfo" >"$work/appstream.log" 2>&1 ||
  grep -qE '^[EWIP]: |successful:' "$work/appstream.log"; then
  fail "appstreamcli validate: $(cat "$work/appstream.log")"
fi

# The entry's promises: what menus show, what a launcher runs, and the icon by the name
# it is installed under; the metadata points at this entry and this binary.
entry() { sed -n "s/^$1=//p" "$prefix/$desktop"; }
[ "$(entry Name)" = "Tamsor Renamer" ] || fail "Name is '$(entry Name)'"
[ -n "$(entry GenericName)" ] || fail "no GenericName"
[ "$(entry Exec)" = "tamsor-renamer %F" ] || fail "Exec is '$(entry Exec)'"
[ "$(entry Icon)" = "$(basename "$icon" .svg)" ] || fail "Icon is '$(entry Icon)'"
for category in Utility FileTools; do
  grep -qE "^Categories=(.*;)?$category;" "$prefix/$desktop" || fail "no category $category"
done
grep -q "<launchable type=\"desktop-id\">$(basename "$desktop")</launchable>" "$prefix/$metainfo" ||
  fail "the metadata does not launch $(basename "$desktop")"
grep -q "<binary>tamsor-renamer</binary>" "$prefix/$metainfo" ||
  fail "the metadata does not name the binary"
# Never a handler of any type: the file managers' menus offer it instead.
[ -z "$(entry MimeType)" ] || fail "MimeType is '$(entry MimeType)'"

# The installed reader confines itself there as in the build tree: it may read, not
# write (its self-check tries, in a scratch folder).
mkdir "$work/check" && echo kept >"$work/check/existing"
said=$("$prefix/$reader" --check-confinement "$work/check") ||
  fail "the installed reader's self-check failed"
grep -qx 'filter create refused EPERM' <<<"$said" ||
  fail "the installed reader did not refuse to create a file: $said"

# The installed program runs from its prefix.
version=$("$prefix/bin/tamsor-renamer" --version) || fail "the installed program failed --version"
[ "$version" = "Tamsor Renamer 1.00 KOR" ] || fail "the installed program says '$version'"

finish "install into a prefix checked"
