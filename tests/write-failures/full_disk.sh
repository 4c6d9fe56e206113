#!/usr/bin/env bash
# full_disk.sh BIN_DIR: a disk that fills up during a run. A fracdist run (every output unit
# large) and a stabfit run (REFINE cycles, error analyses and reports to disk) are made on a
# small tmpfs, over old result files, with less and less room left. Each run must end with
# status 0, or with status 1 and a message saying which file could not be written; every
# file it replaces must then hold its old bytes or complete new ones, a file it writes in
# place the start of its new bytes, and no temporary file may be left. Mounting a tmpfs needs
# root: elsewhere the test is skipped (exit status 77).
set -u
bin=$(readlink -f "$1")
tests=$(cd "$(dirname "$0")/.." && pwd)
page=4096

mnt=$(mktemp -d)
scratch=$(mktemp -d)
cleanup() {
  mountpoint -q "$mnt" && umount "$mnt"
  rmdir "$mnt"
  rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP
if ! mount -t tmpfs -o size=1m,mode=0700 tmpfs "$mnt" 2>/dev/null; then
  echo "skipped: needs root to mount a tmpfs"
  exit 77
fi

passed=0 failed=0
problems=()
fail() { problems+=("$*"); }

# check_file PROGRAM CASE NAME: the file after a run that may have been cut short.
check_file() {
  local new="$tests/$2/expected/$3" got="$mnt/$3"
  cmp -s "$got" "$scratch/old/$3" && return
  cmp -s "$got" "$new" && return
  local size
  size=$(stat -c %s "$got")
  case "$1:$3" in
    stabfit:FOR001.DAT | stabfit:ERROR.DAT)  # in place for the whole run: flushed at each report
      [ "$size" -le "$(stat -c %s "$new")" ] && cmp -s -n "$size" "$got" "$new" && return ;;
    stabfit:FOR002.DAT | stabfit:FOR003.DAT)  # replaced after every cycle: one whole version
      [ "$size" = "$(stat -c %s "$new")" ] && return ;;
  esac
  fail "$3 holds neither its old bytes nor complete new ones"
}

# runs PROGRAM CASE FREE...: the case once for each amount of room left (bytes).
runs() {
  local program=$1 case=$2 dir="$tests/$2"
  shift 2
  local args=() outputs=() n f free status cut=0 whole=0
  [ -f "$dir/args.txt" ] && mapfile -t args <"$dir/args.txt"
  for f in "$dir"/expected/*; do
    n=$(basename "$f")
    case $n in stdout.bin | exit-status | stderr.txt) ;; *) outputs+=("$n") ;; esac
  done
  for free in "$@"; do
    problems=()
    find "$mnt" -mindepth 1 -delete
    rm -rf "$scratch/old" && mkdir -p "$scratch/old"
    cp -r "$dir/input/." "$mnt/"
    for n in "${outputs[@]}"; do
      # A file written in place is emptied at the start, so its old bytes would only give
      # the run room; it starts empty.
      case "$program:$n" in
        stabfit:FOR001.DAT | stabfit:ERROR.DAT) : >"$scratch/old/$n" ;;
        *) printf 'old %s of an earlier run\r\n' "$n" >"$scratch/old/$n" ;;
      esac
      cp "$scratch/old/$n" "$mnt/$n"
    done
    # Fill the disk, then give back `free` bytes.
    head -c 2m /dev/zero >"$mnt/filler" 2>/dev/null
    truncate -s "$(($(stat -c %s "$mnt/filler") - free))" "$mnt/filler"
    (cd "$mnt" && env -i PATH="$PATH" LC_ALL=C SOURCE_DATE_EPOCH=701705100 timeout 60 \
      "$bin/$program" "${args[@]}" <"$dir/answers.txt" >"$scratch/stdout.bin" 2>"$scratch/stderr.txt")
    status=$?
    rm -f "$mnt/filler"
    if [ $status = 0 ]; then
      whole=$((whole + 1))
      for n in "${outputs[@]}"; do cmp -s "$mnt/$n" "$dir/expected/$n" || fail "$n differs"; done
    elif [ $status = 1 ] &&
      grep -qE "^$program: [^ ]+: cannot write \(No space left on device\)$" "$scratch/stderr.txt"; then
      cut=$((cut + 1))
      for n in "${outputs[@]}"; do check_file "$program" "$case" "$n"; done
    else
      fail "exit status $status: $(head -c 300 "$scratch/stderr.txt")"
    fi
    left=$(cd "$mnt" && ls -A | grep '^\.' | tr '\n' ' ')
    [ -z "$left" ] || fail "left behind: $left"
    if [ ${#problems[@]} = 0 ]; then
      passed=$((passed + 1))
    else
      failed=$((failed + 1))
      echo "FAILED $program ($case) with $free bytes left:"
      printf '  %s\n' "${problems[@]}"
    fi
  done
  # The amounts must cut some runs short and let at least one finish.
  if [ $cut = 0 ] || [ $whole = 0 ]; then
    failed=$((failed + 1))
    echo "FAILED $program ($case): $cut runs cut short, $whole whole; the amounts test nothing"
  fi
}

runs fracdist fracdist/capacity-grid 0 $((4 * page)) $((16 * page)) $((40 * page)) \
  $((80 * page)) $((120 * page)) $((160 * page)) $((240 * page))
runs stabfit stabfit/error-analysis-twice 0 $page $((2 * page)) $((3 * page)) $((4 * page)) \
  $((8 * page))
echo "full disk: $passed passed, $failed failed"
[ $failed = 0 ]
