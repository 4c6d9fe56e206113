#!/usr/bin/env bash
# csv-for004.sh: replaced by `eqfit import`, which reads CSV with any delimiter, xy and
# SUPERQUAD files and refuses what it cannot read (this script wrote pH 0 for two-column and
# blank-separated files). The equivalent of `csv-for004.sh FILE.csv TITLE`:
#   eqfit import --to acidfit --ph-column 3 --title TITLE FILE.csv -o FOR004.DAT
echo "csv-for004.sh is replaced by: eqfit import --to acidfit [--ph-column N] --title TITLE FILE.csv -o FOR004.DAT" >&2
echo "(see eqfit import --help)" >&2
exit 2
