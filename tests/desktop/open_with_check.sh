#!/usr/bin/env bash
# The program is never the default application of a folder or of a file, where no
# mimeapps.list decides (a fresh system, or a desktop that ships none): GLib's file
# managers (gio mime) and xdg-open's (xdg-mime query default) name the file managers'
# own entries, installed beside it from their Debian packages (Thunar's and Nautilus'),
# and the program is not among the applications registered for those types at all. It
# is offered in the file managers' right-click menus instead
# (desktop_file_manager_menus_check).
#
#   open_with_check.sh <desktop entry> <tamsor-renamer>
set -euo pipefail
export LC_ALL=C.UTF-8
entry=$1
app=$2
. "$(dirname "$0")/check_support.sh"
require_tools gio update-desktop-database xdg-mime
python=/usr/bin/python3  # Debian's own, with its GObject bindings (python3-gi)
peers=(/usr/share/applications/thunar.desktop /usr/share/applications/org.gnome.Nautilus.desktop)
for peer in "${peers[@]}"; do
  [ -f "$peer" ] || { echo "missing $peer (scripts/deps installs thunar and nautilus)"; exit 1; }
done

# A system of the check's own: a data folder as a package installs into, a home, no
# choices of defaults anywhere, the program found on PATH as the entry's Exec names it
# (GLib leaves out an entry whose program it cannot find), the shared MIME database of
# the system, and no desktop that xdg-mime would hand the question to.
mkdir -p "$work/bin" "$work/config"
ln -s "$(cd "$(dirname "$app")" && pwd)/$(basename "$app")" "$work/bin/tamsor-renamer"
export PATH="$work/bin:$PATH" XDG_CONFIG_HOME="$work/config" XDG_CONFIG_DIRS="$work/config"
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION GNOME_DESKTOP_SESSION_ID KDE_FULL_SESSION
unset KDE_SESSION_VERSION MATE_DESKTOP_SESSION_ID

# Installs the program's entry into $1/applications and the peers' into $2/applications
# (the same folder for a package beside the file managers; the home for an install under
# ~/.local), each folder's MIME cache made as a package's installation makes it.
lay_out() {
  local own=$1 others=$2
  shift 2
  rm -rf "$work/home" "$work/system"
  mkdir -p "$work/home/applications" "$work/system/applications"
  ln -s /usr/share/mime "$work/system/mime"
  cp "$entry" "$own/applications/tamsor-renamer.desktop"
  cp "$@" "$others/applications/"
  update-desktop-database "$work/home/applications"
  update-desktop-database "$work/system/applications"
  export XDG_DATA_HOME="$work/home" XDG_DATA_DIRS="$work/system"
}

check_layout() {  # check_layout <name>
  "$python" -c 'import gi; gi.require_version("Gio", "2.0"); from gi.repository import Gio
import sys; sys.exit(Gio.DesktopAppInfo.new("tamsor-renamer.desktop") is None)' ||
    { fail "$1: GLib does not find the program's entry"; return; }
  for type in inode/directory application/octet-stream; do
    local told default registered
    told=$(gio mime "$type")
    default=$(sed -n 's/^Default application for “.*”: //p' <<<"$told")
    registered=$(sed -n '/^Registered applications:/,$p' <<<"$told" | tr -d '\t' | tr '\n' ' ')
    echo "$1, $type: gio default '${default:-none}'; registered: $registered"
    [ "$default" != tamsor-renamer.desktop ] || fail "$1: gio names the program for $type"
    ! grep -q 'tamsor-renamer.desktop' <<<"$told" ||
      fail "$1: gio registers the program for $type"
    for desktop in "" GNOME; do
      default=$(XDG_CURRENT_DESKTOP=$desktop xdg-mime query default "$type")
      echo "$1, $type: xdg-mime (${desktop:-generic}) default '${default:-none}'"
      [ "$default" != tamsor-renamer.desktop ] ||
        fail "$1: xdg-mime (${desktop:-generic}) names the program for $type"
    done
  done
  # The peers still open folders, so the check sees the choice being made.
  default=$(gio mime inode/directory | sed -n 's/^Default application for “.*”: //p')
  case "$default" in
    thunar.desktop | org.gnome.Nautilus.desktop) ;;
    *) fail "$1: folders open with '$default', not with a file manager" ;;
  esac
}

# Beside Thunar alone the program's name came first in the registered order.
lay_out "$work/system" "$work/system" "${peers[0]}"
check_layout "package beside Thunar"
lay_out "$work/system" "$work/system" "${peers[@]}"
check_layout "package beside Thunar and Nautilus"
lay_out "$work/home" "$work/system" "${peers[@]}"
check_layout "installed in the home"

finish "never the default application of folders or files"
