#!/usr/bin/env bash
# demo-step.sh BIN WORKDIR: acidfit on the bundled glycine titration, in WORKDIR/acidfit/
# (stabfit uses the same file names). The dialog answers are in answers.txt: first a pass
# over all points, then the working range cut to pH 2.0 to 10.1 and a report to FOR001.DAT.
set -euo pipefail
bin=$1; work=$2
here=$(cd "$(dirname "$0")" && pwd)
dir="$work/acidfit"; mkdir -p "$dir"
cp "$here/FOR004.DAT" "$dir/"
(cd "$dir" && "$bin/acidfit" <"$here/answers.txt" >terminal.txt)
echo "acidfit: glycine, titration 2 of the PyES-libeq test data (report: $dir/FOR001.DAT)"
tr -d '\r' <"$dir/FOR001.DAT" | grep -E 'ITERATIONS|LOGK +[0-9]+ =|WARNING'
echo "  (the data's source quotes log K1 9.58, log K2 2.42 from log beta 9.58 and 12.00)"
