#!/usr/bin/env bash
# demo-step.sh BIN WORKDIR: draws the page that the fracdraw step printed to FRACDRAW.PCL in
# the demo folder as SVG beside it, and prints where it is.
set -euo pipefail
bin=$(readlink -f "$1"); work=$(readlink -f "$2")
if [ ! -f "$work/FRACDRAW.PCL" ]; then
  echo "no FRACDRAW.PCL in $work: no page to draw"
  exit 0
fi
# Run beside the stream: the page names its stream, and a path of this machine means nothing on another.
(cd "$work" && "$bin/pclview" FRACDRAW.PCL) | sed "s|^|page drawn: $work/|"
echo "open it in a browser, or print the stream itself: lp -o raw $work/FRACDRAW.PCL"
