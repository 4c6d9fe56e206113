#!/usr/bin/env bash
# demo-step.sh BIN WORKDIR: prints the distribution curves of the plot file that fracdist
# left in WORKDIR (FOR007.DAT), answering RETURN to every question; the page goes to
# WORKDIR/FRACDRAW.PCL. Without a plot file from fracdist, the bundled one is used.
set -euo pipefail
bin=$(readlink -f "$1")
work=$(readlink -f "$2")
here=$(cd "$(dirname "$0")" && pwd)
if [ ! -f "$work/FOR007.DAT" ]; then
  echo "(no FOR007.DAT from fracdist: using $here/FOR007.DAT)"
  cp "$here/FOR007.DAT" "$work/FOR007.DAT"
fi
cd "$work"
# Thirteen questions are asked when every answer is RETURN; a few spare line ends do no harm.
printf '\n%.0s' $(seq 20) | env -u FRACDRAW_PRINTER "$bin/fracdraw" > fracdraw-session.txt
echo "fracdraw: the page is in $work/FRACDRAW.PCL ($(wc -c < FRACDRAW.PCL) bytes);" \
  "the terminal session in $work/fracdraw-session.txt"
