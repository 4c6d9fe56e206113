#!/usr/bin/env bash
# demo-step.sh BIN WORKDIR: stabfit on the bundled copper(II)-glycine titration. Reads the data
# with its echo, computes the curve, writes the four reports to FOR001.DAT (read next by
# curveconv) and stops. The terminal output is kept in WORKDIR/stabfit-terminal.txt.
set -euo pipefail
bin=$(readlink -f "$1"); work=$(readlink -f "$2")
here=$(cd "$(dirname "$0")" && pwd)
cp "$here/FOR004.DAT" "$work/FOR004.DAT"
( cd "$work" && "$bin/stabfit" < "$here/answers.txt" > stabfit-terminal.txt )
tr -d '\r\000' < "$work/stabfit-terminal.txt" | grep -m1 'SIGMA PH FIT'
echo "stabfit: reports in $work/FOR001.DAT ($(wc -l < "$work/FOR001.DAT") lines), terminal in stabfit-terminal.txt"
