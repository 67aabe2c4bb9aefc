#!/usr/bin/env bash
# Prepares one folder on each file system the rename tests run on, or removes them.
#   mount_matrix.sh setup <root>    writes <root>/manifest: "name<TAB>folder" per line,
#                                   or "name<TAB>-<TAB>reason" for one that cannot be had
#   mount_matrix.sh cleanup <root>
# Mounting needs root (or sudo without a password) and /dev/fuse; without them the
# file system is listed as skipped, and the tests say so.
set -u
command=$1
root=$2

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; elif sudo -n true 2>/dev/null; then sudo -n "$@"; else return 1; fi
}

# mountpoint(1) fails on a FUSE mount whose daemon is gone ("transport endpoint is not
# connected"), which is what a restarted machine leaves; the mount table still lists it.
mounted() {
  local dir
  dir=$(realpath -m "$1")
  awk -v d="$dir" '$2 == d { found = 1 } END { exit !found }' /proc/self/mounts
}

cleanup() {
  # A run that was killed can leave a mount behind, and the next setup stacks another
  # on top: take them all off.
  for m in exfat bindfs tmpfs; do
    for _ in 1 2 3 4; do
      mounted "$root/$m" || break
      as_root umount "$root/$m" 2>/dev/null || as_root fusermount -u "$root/$m" 2>/dev/null ||
        as_root umount -l "$root/$m" 2>/dev/null || break
    done
  done
  if [ -f "$root/exfat.loop" ]; then as_root losetup -d "$(cat "$root/exfat.loop")" 2>/dev/null || true; fi
  rm -rf "$root"
}

setup() {
  cleanup
  mkdir -p "$root/tmpfs" "$root/disk" "$root/bindfs" "$root/bindfs.backing" "$root/exfat"
  local manifest=$root/manifest
  : >"$manifest"

  if as_root mount -t tmpfs -o size=256m,mode=1777 tamsor-tmpfs "$root/tmpfs" 2>/dev/null; then
    printf 'tmpfs\t%s\n' "$root/tmpfs" >>"$manifest"
  else
    printf 'tmpfs\t-\tmount -t tmpfs refused (needs root)\n' >>"$manifest"
  fi

  printf 'disk (%s)\t%s\n' "$(stat -f -c %T "$root/disk")" "$root/disk" >>"$manifest"

  if ! command -v bindfs >/dev/null; then
    printf 'bindfs\t-\tbindfs is not installed\n' >>"$manifest"
  elif as_root bindfs "$root/bindfs.backing" "$root/bindfs" 2>/dev/null; then
    printf 'bindfs\t%s\n' "$root/bindfs" >>"$manifest"
  else
    printf 'bindfs\t-\tFUSE mount refused (needs /dev/fuse and root)\n' >>"$manifest"
  fi

  local loop=""
  if ! command -v mount.exfat-fuse >/dev/null || ! command -v mkfs.exfat >/dev/null; then
    printf 'exfat\t-\texfat-fuse or exfatprogs is not installed\n' >>"$manifest"
  elif truncate -s 64M "$root/exfat.img" && mkfs.exfat "$root/exfat.img" >/dev/null 2>&1 &&
    loop=$(as_root losetup -f --show "$root/exfat.img" 2>/dev/null) && echo "$loop" >"$root/exfat.loop" &&
    as_root mount.exfat-fuse -o umask=0 "$loop" "$root/exfat" >/dev/null 2>&1; then
    printf 'exfat\t%s\n' "$root/exfat" >>"$manifest"
  else
    printf 'exfat\t-\tno loop device or FUSE mount refused (needs root)\n' >>"$manifest"
  fi
  cat "$manifest"
}

case $command in
  setup) setup ;;
  cleanup) cleanup ;;
  *) echo "usage: $0 setup|cleanup <root>" >&2; exit 2 ;;
esac
