#!/usr/bin/env bash
# tamsor-rename beside the least a program can do and beside its peers, as processes a
# shell starts, on files in tmpfs:
#   - Apply: `tamsor-rename --head x_ --apply` over the files of one folder, beside a bare
#     renameat2 loop over the same files (bench/rename_loop.cpp: list, build the names,
#     rename), mmv 'DIR/*' 'DIR/x_#1', and perl's rename (Debian's package `rename`,
#     File::Rename) reading the names from its standard input.
#   - The dry run of a million files (a thousand folders of a thousand) through
#     --recursive, its rows written to /dev/null.
# Each figure is the median wall time of its runs; the methods take turns going first,
# and every run renames a folder made anew, after `sync` and a quarter of a second. Every
# run checks its result and the script stops when one is wrong. Nothing is asserted of
# the times: the table says where each figure stands against its bound.
#
#   bench/cli_bench.sh [--rows 100000] [--dry-rows 1000000] [--runs 5] [--dir /dev/shm]
#                      [--build build/release]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rows=100000
dry_rows=1000000
runs=5
dir=/dev/shm
build="$root/build/release"
while [ $# -gt 0 ]; do
  case $1 in
    --rows) rows=$2; shift 2 ;;
    --dry-rows) dry_rows=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --dir) dir=$2; shift 2 ;;
    --build) build=$(cd "$2" && pwd); shift 2 ;;
    *) echo "usage: bench/cli_bench.sh [--rows N] [--dry-rows N] [--runs N] [--dir DIR] [--build DIR]" >&2; exit 2 ;;
  esac
done
program="$build/cli/tamsor-rename"
loop="$build/bench/tamsor_rename_loop"
[ -x "$program" ] && [ -x "$loop" ] ||
  { echo "build first: scripts/build $build --target tamsor-rename --target tamsor_rename_loop" >&2; exit 2; }
command -v mmv >/dev/null || echo "mmv is not installed (Debian: mmv); its row is left out" >&2
command -v rename >/dev/null || echo "perl's rename is not installed (Debian: rename); its row is left out" >&2

work=$(mktemp -d "$dir/tamsor-cli-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
export XDG_STATE_HOME="$work/state" XDG_CONFIG_HOME="$work/config"

now() { date +%s%N; }
median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
seconds() { awk -v ns="$1" 'BEGIN { printf "%.3f s", ns / 1e9 }'; }

# Each method renames a fresh folder of `rows` files; `check` then counts the new names.
run_method() {  # run_method <name> <folder>
  case $1 in
    tamsor-rename) "$program" --head x_ --apply --files-only "$2" >/dev/null 2>"$work/err" ;;
    loop) "$loop" rename "$2" x_ ;;
    mmv) mmv "$2/*" "$2/x_#1" ;;
    rename) (cd "$2" && find . -mindepth 1 -maxdepth 1 -printf '%P\0' | rename -0 's/^/x_/') ;;
  esac
}
check() {  # check <name> <folder>
  local renamed
  renamed=$(find "$2" -mindepth 1 -maxdepth 1 -name 'x_IMG_*' | wc -l)
  [ "$renamed" -eq "$rows" ] || { echo "RESULT CHECK FAILED: $1 renamed $renamed of $rows" >&2; exit 1; }
}

methods=(tamsor-rename loop)
command -v mmv >/dev/null && methods+=(mmv)
command -v rename >/dev/null && methods+=(rename)
declare -A times
for ((run = 0; run < runs; run++)); do
  count=${#methods[@]}
  for ((k = 0; k < count; k++)); do
    method=${methods[$(((k + run) % count))]}
    folder="$work/$method-$run"
    "$loop" make "$folder" "$rows"
    sync
    sleep 0.25
    start=$(now)
    run_method "$method" "$folder"
    end=$(now)
    check "$method" "$folder"
    times[$method]+="$((end - start)) "
    echo "run $run: $method $(seconds $((end - start)))" >&2
    rm -rf "$folder"
    rm -rf "$XDG_STATE_HOME"
  done
done

loop_median=$(tr ' ' '\n' <<<"${times[loop]}" | grep . | median)
printf '| %-58s | %9s | %9s | %5s | %-28s |\n' operation rows median ratio target
printf '|%s|%s|%s|%s|%s|\n' "$(printf -- '-%.0s' {1..60})" "-----------" "-----------" "-------" \
  "$(printf -- '-%.0s' {1..30})"
for method in "${methods[@]}"; do
  m=$(tr ' ' '\n' <<<"${times[$method]}" | grep . | median)
  ratio=$(awk -v a="$m" -v b="$loop_median" 'BEGIN { printf "%.2fx", a / b }')
  case $method in
    tamsor-rename)
      what='tamsor-rename --head x_ --apply (tmpfs)'
      target="<= 1.2x the loop: $(awk -v r="${ratio%x}" 'BEGIN { print (r <= 1.2 ? "met" : "MISSED") }')"
      ;;
    loop) what='bare renameat2 loop (list, build names, rename)'; target=- ;;
    mmv) what="peer: mmv 'DIR/*' 'DIR/x_#1'"; target=- ;;
    rename) what="peer: perl rename -0 's/^/x_/' (names on stdin)"; target=- ;;
  esac
  printf '| %-58s | %9s | %9s | %5s | %-28s |\n' "$what" "$rows" "$(seconds "$m")" "$ratio" "$target"
done
tr_median=$(tr ' ' '\n' <<<"${times[tamsor-rename]}" | grep . | median)
for peer in mmv rename; do
  [ -n "${times[$peer]:-}" ] || continue
  p=$(tr ' ' '\n' <<<"${times[$peer]}" | grep . | median)
  verdict=$(awk -v a="$tr_median" -v b="$p" 'BEGIN { print (a < b ? "met" : "MISSED") }')
  printf '| %-58s | %9s | %9s | %5s | %-28s |\n' "tamsor-rename below $peer" "$rows" "-" "-" \
    "below $peer: $verdict"
done

# The dry run of a million files.
if [ "$dry_rows" -gt 0 ]; then
  tree="$work/tree"
  "$loop" make "$tree" "$dry_rows" 1000
  dry=()
  for ((run = 0; run < runs; run++)); do
    sync
    sleep 0.25
    start=$(now)
    "$program" --head x_ --recursive "$tree" >"$work/rows"
    end=$(now)
    lines=$(wc -l <"$work/rows")
    [ "$lines" -eq "$((dry_rows + dry_rows / 1000))" ] ||
      { echo "RESULT CHECK FAILED: the dry run printed $lines rows" >&2; exit 1; }
    dry+=("$((end - start))")
    echo "run $run: dry run $(seconds $((end - start)))" >&2
  done
  m=$(printf '%s\n' "${dry[@]}" | median)
  verdict=$(awk -v a="$m" 'BEGIN { print (a <= 1e9 ? "met" : "MISSED") }')
  printf '| %-58s | %9s | %9s | %5s | %-28s |\n' \
    "tamsor-rename --head x_ --recursive DIR, dry run (tmpfs)" "$dry_rows" "$(seconds "$m")" - \
    "<= 1 s: $verdict"
fi
