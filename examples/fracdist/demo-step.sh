#!/usr/bin/env bash
# demo-step.sh BIN WORKDIR: the species distribution of the bundled Cu(II)-glycine model
# over the default pH grid (2 to 12), written to WORKDIR as FOR007.DAT (the plot file that
# fracdraw prints), PCT.DAT and CONC.DAT; the terminal session goes to fracdist.out.
# When stabfit's step has left its refined log beta values in WORKDIR/FOR003.DAT (species
# GLY, HL, H2L, CU, CuL, CuL2, ...), those of HL, H2L, CuL and CuL2 replace the model's.
set -euo pipefail
bin=$(readlink -f "$1"); work=$(readlink -f "$2")
here=$(cd "$(dirname "$0")" && pwd)
model=CUGLY.DAT
cp "$here/$model" "$work/"
cd "$work"
if [ -f FOR003.DAT ]; then
  # Model lines 10, 11, 19 and 20 hold HL, H2L, CuL and CuL2; the log beta is columns 1-8.
  awk 'NR == FNR { gsub(/\r/, ""); beta[FNR] = $1; next }
       { sub(/\r$/, "") }
       FNR == 10 { $0 = sprintf("%8.4f", beta[2]) substr($0, 9) }
       FNR == 11 { $0 = sprintf("%8.4f", beta[3]) substr($0, 9) }
       FNR == 19 { $0 = sprintf("%8.4f", beta[5]) substr($0, 9) }
       FNR == 20 { $0 = sprintf("%8.4f", beta[6]) substr($0, 9) }
       { print }' FOR003.DAT "$here/$model" > "$model"
  echo "fracdist: log beta of HL, H2L, CuL, CuL2 from stabfit's refinement:" \
    $(sed -n '10p;11p;19p;20p' "$model" | cut -c1-8)
fi
# Answers, one per line: the startup line (default tolerances), initial pH, final pH,
# increment and volume (defaults), no report file, no solids, no species left out of the
# plot file (fracdraw pairs its curves with the species lines by position, so the choice of
# curves is made there), copper as the denominator, minimum per cent (default).
printf '%s\n' '' '' '' '' '' '' '' '' '1' '' |
  "$bin/fracdist" "$model" FOR007.DAT PCT.DAT CONC.DAT >fracdist.out
echo "fracdist: $(grep -c 'ITERS' fracdist.out) pH points of $model; plot file FOR007.DAT," \
  "tables PCT.DAT and CONC.DAT, session in fracdist.out"
