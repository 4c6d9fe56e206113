#!/usr/bin/env bash
# run.sh BUILD SECONDS [TARGET...]: runs each fuzz target of BUILD/fuzz (all, or the ones named)
# for SECONDS on a working copy of its corpus, then minimises tests/fuzz/corpus/<name>/ into the
# smallest set of inputs that reach all the old corpus and the new inputs reach (a merge into an
# empty folder). A corpus that would hold more than 300 inputs is merged by the edges reached
# alone (-use_counters=0). Inputs with a name of their own (crash-*, timeout-*, seed-*: anything
# but the bare checksum libFuzzer names its inputs by) are always kept: they once found a fault.
# Optional per target: <name>.dict (a libFuzzer dictionary), <name>.options (more flags, one a
# line). Findings land in BUILD/artifacts/<name>/; the status is 1 when there are any.
set -u
build=$(readlink -f "$1"); seconds=${2:-60}; shift; [ $# -gt 0 ] && shift
here=$(cd "$(dirname "$0")" && pwd)
wanted=" $* "
status=0
for exe in "$build"/fuzz/fuzz_*; do
  [ -x "$exe" ] || continue
  name=${exe##*/fuzz_}
  [ "$wanted" = "  " ] || [[ "$wanted" == *" $name "* ]] || continue
  work="$build/corpus/$name"; art="$build/artifacts/$name"; fresh="$build/merged/$name"
  mkdir -p "$work" "$art" "$here/corpus/$name"
  cp -n "$here/corpus/$name"/* "$work/" 2>/dev/null
  flags=(-timeout=10 -rss_limit_mb=2048 -close_fd_mask=3 -artifact_prefix="$art/")
  [ -f "$here/$name.dict" ] && flags+=(-dict="$here/$name.dict")
  [ -f "$here/$name.options" ] && mapfile -t -O ${#flags[@]} flags < "$here/$name.options"
  echo "==== $name ($seconds s)"
  "$exe" "${flags[@]}" -max_total_time="$seconds" -print_final_stats=1 "$work" 2>&1 |
    grep -E "^#|stat::|ERROR|SUMMARY|Test unit|fuzz host" | tail -n 8
  ls "$art" | grep -q . && { echo "findings in $art:"; ls "$art"; status=1; }
  merged=0
  for counters in 1 0; do
    rm -rf "$fresh"; mkdir -p "$fresh"; merged=0
    "$exe" "${flags[@]}" -use_counters=$counters -merge=1 "$fresh" "$here/corpus/$name" "$work" \
      >/dev/null 2>&1 || break
    merged=1
    [ "$(ls "$fresh" | wc -l)" -le 300 ] && break
  done
  if [ $merged = 1 ]; then
    for f in "$here/corpus/$name"/*; do
      [[ "${f##*/}" =~ ^[0-9a-f]{40}$ ]] || cp "$f" "$fresh/"
    done
    rm -rf "$here/corpus/$name"; mv "$fresh" "$here/corpus/$name"
    echo "corpus: $(ls "$here/corpus/$name" | wc -l) inputs"
  else
    echo "merge failed: corpus left as it was"; status=1
  fi
done
exit $status
