#!/usr/bin/env bash
# run.sh BUILD SECONDS: runs every fuzz target for SECONDS on a working copy of its corpus, then
# merges the inputs that reach new code into tests/fuzz/corpus/<name>/ (minimised).
set -u
build=$(readlink -f "$1"); seconds=${2:-60}
here=$(cd "$(dirname "$0")" && pwd)
status=0
for exe in "$build"/fuzz/fuzz_*; do
  [ -x "$exe" ] || continue
  name=${exe##*/fuzz_}
  work="$build/corpus/$name"; art="$build/artifacts/$name"
  mkdir -p "$work" "$art" "$here/corpus/$name"
  cp -n "$here/corpus/$name"/* "$work/" 2>/dev/null
  echo "==== $name ($seconds s)"
  (cd "$art" && "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 "$work" 2>&1 | grep -E "^#|stat::|ERROR|SUMMARY|Test unit" | tail -n 6) || status=1
  ls "$art" | grep -q . && { echo "findings in $art:"; ls "$art"; status=1; }
  "$exe" -merge=1 "$here/corpus/$name" "$work" >/dev/null 2>&1
done
exit $status
