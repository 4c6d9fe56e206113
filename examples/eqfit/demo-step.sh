#!/usr/bin/env bash
# demo-step.sh BIN WORKDIR: eqfit on the bundled glycine titrations: four real potentiometric
# titrations fitted together for log beta of HL and H2L; results in WORKDIR/eqfit-glycine/.
set -euo pipefail
bin=$(readlink -f "$1"); work=$(readlink -f "$2")
here=$(cd "$(dirname "$0")" && pwd)
"$bin/eqfit" --out "$work/eqfit-glycine" "$here/glycine/glycine.toml" | sed 's/^/eqfit: /'
