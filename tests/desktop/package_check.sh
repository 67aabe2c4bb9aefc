#!/usr/bin/env bash
# Builds the Debian package into a scratch folder and checks it: the ten files (the
# program, its photo date reader, the command line tamsor-rename with its manual page and
# bash completion, and five data files) at their places with root as
# owner, the control fields with the dependencies that
# dpkg-shlibdeps found and those Qt loads at run time, and the program unpacked into a
# scratch root answering --version.
#
#   package_check.sh <cpack> <build dir> <data dir>
set -euo pipefail
export LC_ALL=C
cpack=$1
build=$2
data=$3
. "$(dirname "$0")/check_support.sh"
require_tools dpkg-deb dpkg-shlibdeps file

"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; exit 1; }
arch=$(dpkg --print-architecture)
deb="$work/out/tamsor-renamer_1.00_${arch}.deb"
[ -f "$deb" ] || { echo "no $deb; cpack made:"; ls -R "$work/out"; exit 1; }

# Contents: path, mode and owner of each file.
dpkg-deb -c "$deb" >"$work/contents"
has() {  # has <mode> <path>
  grep -qE "^$1 root/root +[0-9]+ [0-9-]+ [0-9:]+ \./$2\$" "$work/contents" ||
    fail "no $2 with mode $1 owned by root in the package"
}
has -rwxr-xr-x usr/bin/tamsor-renamer
has -rwxr-xr-x usr/bin/tamsor-rename
has -rwxr-xr-x usr/libexec/tamsor-renamer/tamsor-date-reader
has -rw-r--r-- usr/share/man/man1/tamsor-rename.1
has -rw-r--r-- usr/share/bash-completion/completions/tamsor-rename
has -rw-r--r-- usr/share/applications/tamsor-renamer.desktop
has -rw-r--r-- usr/share/icons/hicolor/scalable/apps/tamsor-renamer.svg
has -rw-r--r-- usr/share/metainfo/io.github.tamsor_renamer.tamsor_renamer.metainfo.xml
has -rw-r--r-- usr/share/kio/servicemenus/tamsor-renamer.desktop
has -rw-r--r-- usr/share/nemo/actions/tamsor-renamer.nemo_action
files=$(grep -c '^-' "$work/contents")
[ "$files" -eq 10 ] || fail "the package holds $files files, not 10:
$(cat "$work/contents")"

# Control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = tamsor-renamer ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = 1.00 ] || fail "Version is '$(field Version)'"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture is '$(field Architecture)'"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Description)" ] || fail "no Description"
depends=$(field Depends)
echo "Depends: $depends"
# One entry per package name, alternatives and version limits aside.
names=$(echo "$depends" | tr ',|' '\n\n' | sed 's/(.*//; s/ //g' | sort -u)
for package in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libpcre2-8-0 \
  libexiv2-27 libseccomp2 qt6-qpa-plugins libqt6svg6 libtomlplusplus3; do
  grep -qx "$package" <<<"$names" || fail "Depends lacks $package"
done
# The Qt libraries at least as new as the ones built against.
grep -qE 'libqt6core6 \(>= 6\.' <<<"$depends" || fail "libqt6core6 has no lower version"
recommends=$(field Recommends)
echo "Recommends: $recommends"
grep -q fonts-nanum <<<"$recommends" || fail "a Hangul font is not recommended"
grep -qE '(^|, )qt6-wayland(,|$)' <<<"$recommends" || fail "Qt's Wayland plugin is not recommended"
grep -qE '(^|, )qt6-translations-l10n(,|$)' <<<"$recommends" ||
  fail "Qt's own translations are not recommended"

# Unpacked into a scratch root, the program runs and its files are the source tree's.
dpkg -x "$deb" "$work/root"
version=$("$work/root/usr/bin/tamsor-renamer" --version) || fail "the unpacked program failed"
[ "$version" = "Tamsor Renamer 1.00 KOR" ] || fail "the unpacked program says '$version'"
version=$(env -u DISPLAY -u WAYLAND_DISPLAY "$work/root/usr/bin/tamsor-rename" --version) ||
  fail "the unpacked tamsor-rename failed"
[ "$version" = "tamsor-rename (Tamsor Renamer) 1.00 KOR" ] ||
  fail "the unpacked tamsor-rename says '$version'"
cmp -s "$work/root/usr/share/man/man1/tamsor-rename.1" "$data/../cli/tamsor-rename.1" ||
  fail "the packaged manual page differs"
cmp -s "$work/root/usr/share/bash-completion/completions/tamsor-rename" \
  "$data/../cli/tamsor-rename.bash-completion" || fail "the packaged completion differs"
cmp -s "$work/root/usr/share/applications/tamsor-renamer.desktop" "$data/tamsor-renamer.desktop" ||
  fail "the packaged desktop entry differs"
cmp -s "$work/root/usr/share/icons/hicolor/scalable/apps/tamsor-renamer.svg" \
  "$data/tamsor-renamer.svg" || fail "the packaged icon differs"
cmp -s "$work/root/usr/share/metainfo/io.github.tamsor_renamer.tamsor_renamer.metainfo.xml" \
  "$data/io.github.tamsor_renamer.tamsor_renamer.metainfo.xml" || fail "the packaged metadata differs"
cmp -s "$work/root/usr/share/kio/servicemenus/tamsor-renamer.desktop" \
  "$data/tamsor-renamer-servicemenu.desktop" || fail "the packaged service menu differs"
cmp -s "$work/root/usr/share/nemo/actions/tamsor-renamer.nemo_action" \
  "$data/tamsor-renamer.nemo_action" || fail "the packaged Nemo action differs"

finish "package $(basename "$deb") checked"
