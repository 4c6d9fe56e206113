#!/usr/bin/env bash
# full_device.sh BIN_DIR: every output of every program on a full device. Each row runs a
# transcript case with one output on /dev/full (a file as a link to it, the printer port named
# by FRACDRAW_PRINTER, or standard output redirected to it); every other output file starts
# with old bytes of its own. The run must end with status 1 and name that output on standard
# error; every other file must hold its old bytes or its complete new ones (a file written in
# place for the whole run: the start of them, as far as the run came; a file replaced after
# every cycle: one complete version), and no temporary file may be left behind.
set -u
bin=$(readlink -f "$1")
tests=$(cd "$(dirname "$0")/.." && pwd)

# program, transcript case, the output on the full device (stdout: standard output; printer:
# FRACDRAW_PRINTER=/dev/full)
rows=(
  "stabfit stabfit/error-analysis-twice FOR001.DAT"
  "stabfit stabfit/error-analysis-twice FOR002.DAT"
  "stabfit stabfit/error-analysis-twice FOR003.DAT"
  "stabfit stabfit/error-analysis-twice ERROR.DAT"
  "stabfit stabfit/error-analysis-twice stdout"
  "stabfit-early stabfit/early-session FOR003.DAT"
  "stabfit-early stabfit/early-session ERROR.DAT"
  "acidfit acidfit/disk-twice FOR001.DAT"
  "acidfit acidfit/disk-twice stdout"
  "fracdist fracdist/capacity-grid REPORT.DAT"
  "fracdist fracdist/capacity-grid FOR007.DAT"
  "fracdist fracdist/capacity-grid PCT.DAT"
  "fracdist fracdist/capacity-grid CONC.DAT"
  "fracdist fracdist/capacity-grid stdout"
  "fracdist-old fracdist/old-build FOR007.DAT"
  "fracdraw fracdraw/defaults printer"
  "fracdraw fracdraw/defaults stdout"
  "curveconv curveconv/report XY.DAT"
  "curveconv curveconv/report XYCALC.DAT"
  "curveconv curveconv/report COMBINED.DAT"
  "curveconv curveconv/report stdout"
  "pclview pclview/default-names FRACDRAW-1.svg"
  "pclview pclview/default-names FRACDRAW-2.svg"
  "pclview pclview/default-names stdout"
)

# The files a program appends to for its whole run; all others are replaced whole.
in_place() {
  case "$1:$2" in
    stabfit*:FOR001.DAT | stabfit*:ERROR.DAT | acidfit:FOR001.DAT) return 0 ;;
  esac
  return 1
}
# Files replaced more than once in a run (after every REFINE cycle): an earlier complete
# version has the size of the last one (one value a record, in fixed columns).
replaced_again() {
  case "$1:$2" in stabfit*:FOR002.DAT | stabfit*:FOR003.DAT) return 0 ;; esac
  return 1
}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
passed=0 failed=0
for row in "${rows[@]}"; do
  read -r program case broken <<<"$row"
  dir="$tests/$case"
  run="$scratch/run" old="$scratch/old"
  rm -rf "$run" "$old"
  mkdir -p "$run" "$old"
  [ -d "$dir/input" ] && cp -r "$dir/input/." "$run/"
  outputs=()
  for f in "$dir"/expected/*; do
    n=$(basename "$f")
    case $n in stdout.bin | exit-status | stderr.txt) continue ;; esac
    outputs+=("$n")
    [ -e "$run/$n" ] || printf 'old %s of an earlier run\r\n' "$n" >"$run/$n"
    cp "$run/$n" "$old/$n"
  done

  args=()
  [ -f "$dir/args.txt" ] && mapfile -t args <"$dir/args.txt"
  envs=(SOURCE_DATE_EPOCH=701705100)
  [ -f "$dir/env.txt" ] && mapfile -t -O 1 envs <"$dir/env.txt"
  stdin=/dev/null
  [ -f "$dir/answers.txt" ] && stdin="$dir/answers.txt"
  stdout="$scratch/stdout.bin"
  case $broken in
    stdout) stdout=/dev/full name="standard output" ;;
    printer) envs+=(FRACDRAW_PRINTER=/dev/full) name=/dev/full ;;
    *) rm -f "$run/$broken" && ln -s /dev/full "$run/$broken" && name=$broken ;;
  esac
  (cd "$run" && env -i PATH="$PATH" LC_ALL=C "${envs[@]}" timeout 60 "$bin/$program" \
    "${args[@]}" <"$stdin" >"$stdout" 2>"$scratch/stderr.txt")
  status=$?

  problems=()
  [ $status = 1 ] || problems+=("exit status $status, not 1")
  grep -qxF "${program%%-*}: $name: cannot write (No space left on device)" "$scratch/stderr.txt" ||
    problems+=("no message naming $name: $(head -c 300 "$scratch/stderr.txt")")
  for n in "${outputs[@]}"; do
    [ "$n" = "$broken" ] && continue
    new="$dir/expected/$n" got="$run/$n"
    cmp -s "$got" "$old/$n" && continue
    cmp -s "$got" "$new" && continue
    replaced_again "$program" "$n" && [ "$(stat -c %s "$got")" = "$(stat -c %s "$new")" ] &&
      continue
    if in_place "$program" "$n"; then
      size=$(stat -c %s "$got")
      [ "$size" -le "$(stat -c %s "$new")" ] && cmp -s -n "$size" "$got" "$new" && continue
    fi
    problems+=("$n holds neither its old nor its new bytes")
  done
  left=$(cd "$run" && ls -A | grep '^\.' | tr '\n' ' ')
  [ -z "$left" ] || problems+=("left behind: $left")

  if [ ${#problems[@]} = 0 ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED $program ($case) with $broken on the full device:"
    printf '  %s\n' "${problems[@]}"
  fi
done
echo "full device: $passed passed, $failed failed"
[ $failed = 0 ]
