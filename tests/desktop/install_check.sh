#!/usr/bin/env bash
# `cmake --install` into a scratch prefix: the program and its photo date reader, the
# command line tamsor-rename with its manual page and bash completion, its desktop entry, its icon in the hicolor theme, its AppStream metadata, Dolphin's service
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
manual=share/man/man1/tamsor-rename.1
completion=share/bash-completion/completions/tamsor-rename
cli="$data/../cli"

[ -x "$prefix/bin/tamsor-renamer" ] || fail "bin/tamsor-renamer is missing or not executable"
[ -x "$prefix/bin/tamsor-rename" ] || fail "bin/tamsor-rename is missing or not executable"
cmp -s "$prefix/$manual" "$cli/tamsor-rename.1" || fail "$manual differs or is missing"
cmp -s "$prefix/$completion" "$cli/tamsor-rename.bash-completion" ||
  fail "$completion differs or is missing"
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
expected=$(printf '%s\n' bin/tamsor-renamer bin/tamsor-rename "$reader" "$desktop" "$icon" \
  "$metainfo" "$servicemenu" "$nemo_action" "$manual" "$completion" | sort)
actual=$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort)
[ "$actual" = "$expected" ] || fail "installed files differ from the expected ten:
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

# The installed command line runs from its prefix, without a display, and renames.
version=$(env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/tamsor-rename" --version) ||
  fail "the installed tamsor-rename failed --version"
[ "$version" = "tamsor-rename (Tamsor Renamer) 1.00 KOR" ] ||
  fail "the installed tamsor-rename says '$version'"
mkdir "$work/items" && touch "$work/items/a.txt"
export XDG_STATE_HOME="$work/state" XDG_CONFIG_HOME="$work/config"
said=$(env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/tamsor-rename" --head x_ --apply \
  "$work/items/a.txt" 2>&1) || fail "the installed tamsor-rename failed to rename: $said"
[ -e "$work/items/x_a.txt" ] || fail "the installed tamsor-rename renamed nothing: $said"

# The manual page reads without a warning from man's formatter.
if command -v man >/dev/null; then
  warnings=$(MANWIDTH=80 man --warnings -l "$prefix/$manual" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "the manual page has warnings: $warnings"
  MANWIDTH=80 man -l "$prefix/$manual" 2>/dev/null | grep -q "EXIT STATUS" ||
    fail "the manual page does not render"
else
  echo "skipped: the manual page's rendering (no man)"
fi

# The completion completes options, their values and the saved recipes' names, with the
# installed program found on the PATH as a shell finds it.
if [ -f /usr/share/bash-completion/bash_completion ]; then
  "$prefix/bin/tamsor-rename" --replace a b --save-recipe tidy 2>/dev/null ||
    fail "the installed tamsor-rename could not save a recipe"
  complete_line() {  # complete_line <words>...: what completing the last word offers
    PATH="$prefix/bin:$PATH" bash -c '
      source /usr/share/bash-completion/bash_completion
      source "$0"
      COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
      COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
      _tamsor_rename
      printf "%s\n" "${COMPREPLY[@]}"' "$prefix/$completion" "$@"
  }
  [ "$(complete_line tamsor-rename --sco)" = "--scope" ] || fail "--sco does not complete"
  [ "$(complete_line tamsor-rename --date "" | tr '\n' ' ')" = "today modified photo " ] ||
    fail "--date does not offer its sources"
  # Taken whole first: with pipefail, a grep -q that stops reading early would fail the
  # completion's writer.
  offered=$(complete_line tamsor-rename --recipe "")
  grep -qx tidy <<<"$offered" || fail "--recipe does not offer the saved recipe: $offered"
else
  echo "skipped: the completion's behaviour (no bash-completion)"
fi

finish "install into a prefix checked"
