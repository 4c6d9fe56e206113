#!/usr/bin/env bash
# demo-step.sh BIN WORKDIR: stabfit on the bundled copper(II)-glycine titration. Reads the data
# with its echo, moves the log beta values of HL, H2L, CuL and CuL2 0.35 to 0.43 away from those
# that made the curve (option 19), refines them back with two REFINE commands (twenty cycles
# with increment 0.1, twenty more with 0.02), writes the four reports to FOR001.DAT (read next by
# curveconv) and stops. The terminal output is kept in WORKDIR/stabfit-terminal.txt.
set -euo pipefail
bin=$(readlink -f "$1"); work=$(readlink -f "$2")
here=$(cd "$(dirname "$0")" && pwd)
cp "$here/FOR004.DAT" "$work/FOR004.DAT"
( cd "$work" && "$bin/stabfit" < "$here/answers.txt" > stabfit-terminal.txt )
terminal=$(tr -d '\000' < "$work/stabfit-terminal.txt" | tr '\r' '\n')
echo "stabfit: displaced constants: $(grep -m1 'SIGMA PH FIT' <<< "$terminal" | sed 's/^ *//')"
echo "stabfit: refined log beta (FOR003.DAT):" $(tr -d '\r' < "$work/FOR003.DAT")
echo "stabfit: refined: $(tr -d '\r' < "$work/FOR001.DAT" | grep -a -m1 'SIGMA PH FIT' | sed 's/^ *//')"
echo "stabfit: reports in $work/FOR001.DAT ($(wc -l < "$work/FOR001.DAT") lines), terminal in stabfit-terminal.txt"
