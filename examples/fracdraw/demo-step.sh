#!/usr/bin/env bash
# demo-step.sh BIN WORKDIR: prints the distribution curves of the plot file that fracdist
# left in WORKDIR (FOR007.DAT); the page goes to WORKDIR/FRACDRAW.PCL. The copper species
# are drawn (component 1 of the model is copper, so its label letter is M: "M L H"); every
# other answer is the default. Without a plot file from fracdist, the bundled one is used
# with every answer RETURN.
set -euo pipefail
bin=$(readlink -f "$1")
work=$(readlink -f "$2")
here=$(cd "$(dirname "$0")" && pwd)
# Resolution, density, file name, label letters, labels on, order kept, copies, box, species
# not plotted (RETURN: H and OH left out), component 1 present, no more components, no
# fine-tune file, no label moved, tables.
answers=('' '' '' 'M L H' '' '' '' '' '' '1' '0' '' '' '')
if [ ! -f "$work/FOR007.DAT" ]; then
  echo "(no FOR007.DAT from fracdist: using $here/FOR007.DAT)"
  cp "$here/FOR007.DAT" "$work/FOR007.DAT"
  answers=('' '' '' '' '' '' '' '' '' '' '' '' '')
fi
cd "$work"
printf '%s\n' "${answers[@]}" | env -u FRACDRAW_PRINTER "$bin/fracdraw" > fracdraw-session.txt
echo "fracdraw: the page is in $work/FRACDRAW.PCL ($(wc -c < FRACDRAW.PCL) bytes);" \
  "the terminal session in $work/fracdraw-session.txt"
