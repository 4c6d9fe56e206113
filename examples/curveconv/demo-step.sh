#!/usr/bin/env bash
# demo-step.sh BIN WORKDIR: curveconv on the stabfit report in the demo folder. With no report
# there, the bundled example report is copied in first. A FOR001.DAT without a RESULTS table
# (acidfit writes its own report under that name) is left alone, and the example is converted
# in WORKDIR/curveconv-example/ instead.
set -euo pipefail
bin=$(readlink -f "$1"); work=$(readlink -f "$2")
here=$(cd "$(dirname "$0")" && pwd)
if [ ! -f "$work/FOR001.DAT" ]; then
  cp "$here/FOR001.DAT" "$work/"
elif ! grep -aq PHCALC "$work/FOR001.DAT"; then
  work="$work/curveconv-example"; mkdir -p "$work"
  cp "$here/FOR001.DAT" "$work/"
fi
cd "$work"
"$bin/curveconv" | tr -d '\r' | grep -av '^ECHO: '
echo "XY files: $work/XY.DAT $work/XYCALC.DAT $work/COMBINED.DAT"
