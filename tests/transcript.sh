#!/usr/bin/env bash
# transcript.sh PROGRAM CASE: runs PROGRAM in a scratch directory as the case folder says and
# compares standard output, the exit status and every file written with CASE/expected/.
#   CASE/input/     files placed in the scratch directory before the run
#   CASE/answers.txt  standard input (none: empty)
#   CASE/args.txt   arguments, one per line;  CASE/env.txt  NAME=VALUE lines
#   CASE/expected/  stdout.bin, exit-status, optional stderr.txt, and every file written
# SOURCE_DATE_EPOCH is 701705100 (1992-03-27 14:05 UTC) unless env.txt sets another.
# With UPDATE_GOLDEN=1 the expected files are rewritten from this run instead (review the diff).
set -u
prog=$(readlink -f "$1"); case_dir=$(readlink -f "$2")
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
mkdir -p "$work/run" "$work/before"
[ -d "$case_dir/input" ] && cp -r "$case_dir/input/." "$work/run/" && cp -r "$case_dir/input/." "$work/before/"
args=(); [ -f "$case_dir/args.txt" ] && mapfile -t args < "$case_dir/args.txt"
envs=(SOURCE_DATE_EPOCH=701705100); [ -f "$case_dir/env.txt" ] && mapfile -t -O 1 envs < "$case_dir/env.txt"
stdin=/dev/null; [ -f "$case_dir/answers.txt" ] && stdin="$case_dir/answers.txt"
( cd "$work/run" && env -i PATH="$PATH" LC_ALL=C "${envs[@]}" timeout 60 "$prog" "${args[@]}" \
    <"$stdin" >"$work/stdout.bin" 2>"$work/stderr.txt"; echo $? >"$work/exit-status" )

if [ "${UPDATE_GOLDEN:-0}" = 1 ]; then
  rm -rf "$case_dir/expected"; mkdir -p "$case_dir/expected"
  cp "$work/stdout.bin" "$work/exit-status" "$case_dir/expected/"
  for f in "$work/run"/*; do
    [ -f "$f" ] || continue; n=$(basename "$f")
    cmp -s "$f" "$work/before/$n" 2>/dev/null || cp "$f" "$case_dir/expected/"
  done
  echo "$(basename "$case_dir"): expected files rewritten"; exit 0
fi

status=0
show() {  # file offset: the bytes around offset, escaped
  local from=$(( $2 > 40 ? $2 - 40 : 0 ))
  dd if="$1" bs=1 skip="$from" count=80 2>/dev/null | od -An -c | tr -s ' ' | head -n 8
}
check() {  # expected actual label
  if ! cmp -s "$1" "$2"; then
    status=1
    local msg; msg=$(cmp "$1" "$2" 2>&1 | head -n 1)
    echo "$3 differs: $msg"
    local off; off=$(echo "$msg" | sed -n 's/.*byte \([0-9]*\).*/\1/p')
    if [ -n "$off" ]; then
      echo "  expected:"; show "$1" $((off - 1)); echo "  actual:"; show "$2" $((off - 1))
    else
      echo "  expected $(stat -c %s "$1") bytes, actual $(stat -c %s "$2") bytes"
    fi
  fi
}
check "$case_dir/expected/stdout.bin" "$work/stdout.bin" stdout
check "$case_dir/expected/exit-status" "$work/exit-status" exit-status
[ -f "$case_dir/expected/stderr.txt" ] && check "$case_dir/expected/stderr.txt" "$work/stderr.txt" stderr
for f in "$case_dir"/expected/*; do
  n=$(basename "$f"); case $n in stdout.bin|exit-status|stderr.txt) continue;; esac
  if [ -f "$work/run/$n" ]; then check "$f" "$work/run/$n" "$n"; else echo "$n: not written"; status=1; fi
done
for f in "$work/run"/*; do
  [ -f "$f" ] || continue; n=$(basename "$f")
  [ -e "$case_dir/expected/$n" ] && continue
  cmp -s "$f" "$work/before/$n" 2>/dev/null || { echo "$n: written but not expected"; status=1; }
done
if [ $status != 0 ]; then echo "--- stderr:"; head -c 2000 "$work/stderr.txt"; fi
[ $status = 0 ] && echo "$(basename "$case_dir"): identical"
exit $status
