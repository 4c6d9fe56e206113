#!/usr/bin/env bash
# demo-step.sh BIN WORKDIR: eqplot on the classic files the demo left in WORKDIR: stabfit's
# report FOR001.DAT (measured and calculated pH, residuals) and fracdist's plot file FOR007.DAT
# and percent file PCT.DAT with its model CUGLY.DAT (the species distribution), each to an SVG.
set -euo pipefail
bin=$(readlink -f "$1"); work=$(readlink -f "$2")
cd "$work"
if grep -aq PHCALC FOR001.DAT 2>/dev/null; then
  "$bin/eqplot" stabfit FOR001.DAT -o stabfit-fit.svg | sed "s|^|eqplot: $work/|"
fi
if [ -f FOR007.DAT ]; then
  "$bin/eqplot" fracdist FOR007.DAT -o fracdist-distribution.svg | sed "s|^|eqplot: $work/|"
fi
if [ -f PCT.DAT ] && [ -f CUGLY.DAT ]; then
  "$bin/eqplot" fracdist PCT.DAT --model CUGLY.DAT -o fracdist-percent.svg | sed "s|^|eqplot: $work/|"
fi
