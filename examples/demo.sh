#!/usr/bin/env bash
# demo.sh BIN: the road of one titration through the suite, on the bundled examples.
# Each program's step lives in examples/<program>/demo-step.sh and runs in one scratch
# folder (build/demo/), so that one program's output files are the next one's input.
set -euo pipefail
bin=$(readlink -f "${1:-build/bin}")
here=$(cd "$(dirname "$0")" && pwd)
work=$(readlink -f "${DEMO_DIR:-$here/../build/demo}")
rm -rf "$work"; mkdir -p "$work"
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-701705100}
for program in acidfit stabfit curveconv fracdist fracdraw pclview eqfit; do
  step="$here/$program/demo-step.sh"
  [ -x "$step" ] || continue
  echo "==== $program"
  "$step" "$bin" "$work"
done
echo "==== files of the demo are in $work"
