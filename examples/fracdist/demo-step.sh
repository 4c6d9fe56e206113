#!/usr/bin/env bash
# demo-step.sh BIN WORKDIR: the species distribution of the bundled Cu(II)-glycine model
# over the default pH grid (2 to 12), written to WORKDIR as FOR007.DAT (the plot file that
# fracdraw prints), PCT.DAT and CONC.DAT; the terminal session goes to fracdist.out.
set -euo pipefail
bin=$(readlink -f "$1"); work=$(readlink -f "$2")
here=$(cd "$(dirname "$0")" && pwd)
model=CUGLY.DAT
cp "$here/$model" "$work/"
cd "$work"
# Answers, one per line: the startup line (default tolerances), initial pH, final pH,
# increment and volume (defaults), no report file, no solids, species not listed (free
# glycine, its protonated forms, H and OH: the plot keeps the copper species),
# copper as the denominator, minimum per cent (default).
printf '%s\n' '' '' '' '' '' '' '' ' 2 3 4 515' '1' '' |
  "$bin/fracdist" "$model" FOR007.DAT PCT.DAT CONC.DAT >fracdist.out
echo "fracdist: $(grep -c 'ITERS' fracdist.out) pH points of $model; plot file FOR007.DAT," \
  "tables PCT.DAT and CONC.DAT, session in fracdist.out"
