#!/usr/bin/env bash
# csv-for004.sh CSV TITLE: turns a titration table (comma-separated, header and comment lines
# ignored; column 1 the mL of base, column PH_COLUMN the pH, default 3) into an acidfit data
# file FOR004.DAT on standard output: the title, then one F8.4 volume and F8.4 pH per line.
set -euo pipefail
csv=$1; title=$2; col=${PH_COLUMN:-3}
awk -F, -v title="$title" -v col="$col" '
  BEGIN { printf "%.80s\r\n", title }
  /^[ \t]*[0-9.]/ { printf "%8.4f%8.4f\r\n", $1, $col }' "$csv"
