#!/usr/bin/env bash
# tamsor-rename's refusals, run as a shell runs it on a real folder: for each bad
# command line one line on the error stream beginning "tamsor-rename: " and naming what
# was wrong, nothing on the standard output, exit status 2, and the folder exactly as it
# was (most cases ask for --apply, so that a rename would show).
#
#   errors_check.sh <tamsor-rename>
set -uo pipefail
export LC_ALL=C.UTF-8
program=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_STATE_HOME="$work/state" XDG_CONFIG_HOME="$work/config"
folder="$work/items"
mkdir -p "$folder" "$XDG_CONFIG_HOME/tamsor-renamer/recipes"
touch "$folder/a.txt" "$folder/b.txt"
printf 'version = 1\n\n[[step]]\nkind = "swap"\n' >"$folder/bad.toml"
printf 'version = 1\n[[step]]\nkind = "head"\ntext = 7\n' >"$XDG_CONFIG_HOME/tamsor-renamer/recipes/typed.toml"
long=$(printf 'a%.0s' $(seq 300))
printf 'one.txt\n' >"$work/short.list"
printf 'one.txt\n\n' >"$work/gap.list"
printf '%s\tone.txt\n%s\tsecond.txt\n' "$folder/a.txt" "$folder/a.txt" >"$work/twice.list"
mkfifo "$work/pipe.list"
cd "$folder" || exit 1
before=$(find . | sort)

failures=0
passed=0
# check <expected part of the error line> <argument>...
check() {
  local expected=$1
  shift
  "$program" "$@" >"$work/out" 2>"$work/err"
  local status=$?
  local problem=""
  [ "$status" -eq 2 ] || problem+=" exit status $status, not 2;"
  [ -s "$work/out" ] && problem+=" printed on the standard output: $(head -c 200 "$work/out");"
  [ "$(wc -l <"$work/err")" -eq 1 ] || problem+=" not one error line: $(cat "$work/err");"
  grep -q "^tamsor-rename: " "$work/err" || problem+=" no 'tamsor-rename: ' in front;"
  grep -qF -- "$expected" "$work/err" || problem+=" the error does not say '$expected': $(cat "$work/err");"
  [ "$(find . | sort)" = "$before" ] || problem+=" the folder changed;"
  if [ -n "$problem" ]; then
    echo "FAIL: tamsor-rename $*:$problem"
    failures=$((failures + 1))
  else
    passed=$((passed + 1))
  fi
}

check "unknown option '--frobnicate'" --frobnicate --apply a.txt
check "unknown option '-x'" -x a.txt
check "unknown option '--apply=yes'" --apply=yes a.txt
check "option '--head' needs a value" a.txt --apply --head
check "option '--replace' needs 2 values" --apply a.txt --replace a
check "option '--date' needs 2 values, given after it, not after '='" --date=today a.txt
check "no files or folders given" --head x_ --apply
check "an empty argument names no file or folder" --head x_ --apply ""
check "cannot find '$folder/missing.txt': No such file or directory" --head x_ --apply a.txt missing.txt
check "(and 1 more)" --head x_ --apply gone1 a.txt gone2
check "'$folder/$long': a name in it is longer than 255 bytes" --head x_ --apply "$long"
check "option '--head': the text is 300 bytes long, longer than 255" --head "$long" --apply a.txt
check "option '--separator': the text is 300 bytes long" --number 1 --separator "$long" a.txt
check "option '--regex': the pattern does not compile: missing closing parenthesis at offset 1" \
  --regex '(' x --apply a.txt
check "option '--regex': the pattern does not compile: quantifier does not follow a repeatable item at offset 0" \
  --regex '*a' x --apply a.txt
check "option '--regex': the replacement does not read: " --regex a '${9' --groups --apply a.txt
check "option '--number': 'x' is neither a number" --number x --apply a.txt
check "option '--number': DIGITS must be from 0 to 18" --number 1,1,19 --apply a.txt
check "option '--number': START is missing" --number end --apply a.txt
check "option '--case': 'camel' is not one of" --case camel --apply a.txt
check "option '--case': the case is missing" --case both --apply a.txt
check "option '--date': unknown source 'yesterday'" --date yesterday _%Y --apply a.txt
check "option '--scope': unknown value 'nmae'" --replace a b --scope nmae --apply a.txt
check "option '--scope' must follow '--replace' or '--regex'" --head x --scope name a.txt
check "option '--groups' must follow '--regex'" --replace a b --groups a.txt
check "option '--separator' must follow '--number'" --separator - a.txt
check "recipe $folder/bad.toml: line 4: field 'kind': unknown value 'swap'" \
  --recipe bad.toml --apply a.txt
check "recipe $XDG_CONFIG_HOME/tamsor-renamer/recipes/typed.toml: line 4: field 'text': expected a text" \
  --recipe typed --apply a.txt
check "recipe $XDG_CONFIG_HOME/tamsor-renamer/recipes/none.toml: No such file or directory" \
  --recipe none --apply a.txt
check "options '--json' and '-0' cannot be used together" --json -0 a.txt
check "only one of '--apply', '--undo'" --apply --undo
check "option '--undo' takes no steps, files or folders" --undo a.txt
check "option '--from0' needs '--files-from'" --from0 a.txt
check "option '--files-from': $folder/none.list: No such file or directory" --files-from none.list --apply
check "option '--from-list': $work/short.list: 1 line for 2 rows" \
  --from-list "$work/short.list" --apply a.txt b.txt
check "option '--from-list': $work/gap.list: line 2 is empty" \
  --from-list "$work/gap.list" --apply a.txt b.txt
check "option '--from-list': $work/twice.list: line 2 names the row that line 1 names" \
  --from-list "$work/twice.list" --apply a.txt b.txt
check "option '--from-list': $work/pipe.list: not a regular file of your own" \
  --from-list "$work/pipe.list" --apply a.txt
check "option '--from-list': $folder/none.list: not a regular file of your own" \
  --from-list none.list --apply a.txt
check "option '--from-list' can be given once" \
  --from-list "$work/short.list" --from-list "$work/short.list" a.txt
check "option '--save-recipe': a list of new names is no recipe's step" \
  --head x --from-list "$work/short.list" --save-recipe listed
check "options '--files-only' and '--folders-only' cannot be used together" \
  --files-only --folders-only .

# An Apply whose journal cannot be written renames nothing either.
touch "$work/state-file"
XDG_STATE_HOME="$work/state-file" check "no undo record can be written" --head x_ --apply a.txt

echo "errors: $passed passed, $failures failed"
[ "$failures" -eq 0 ]
