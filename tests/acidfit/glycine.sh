#!/usr/bin/env bash
# glycine.sh ACIDFIT: the four real glycine titrations (pH derived from the emf) give log K
# values within 0.15 of those the data's source quotes (log beta HL 9.58, H2L 12.00, so
# log K1 9.58, log K2 2.42), computed over the source's fitting range (pH 2.0 to 10.1).
# Glycine goes in as its neutral form HL (n 1, m 1); the excess acid is the proton total
# less the ligand.
set -u
acidfit=$(readlink -f "$1"); here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
status=0

# titration | mmol ligand (30 mL x C0) | mmol excess acid | working range (I2,I3,I2)
cases=(
  "1|0.1509|0.2988| 1 71 1"
  "2|0.3021|0.5973| 9 88 1"
  "3|0.2115|0.4224| 1 88 1"
  "4|0.0915|0.1752| 1 81 1"
)
for c in "${cases[@]}"; do
  IFS='|' read -r t mmol acid range <<<"$c"
  rm -rf "$work/run"; mkdir -p "$work/run"
  cp "$here/glycine/titration-$t.DAT" "$work/run/FOR004.DAT"
  (cd "$work/run" && printf '%s\n0.099\n30.\n1\n1\n\n1\n%s\n\n13.76\n\n0\n16\n%s\n30\n0\n13\n' \
    "$mmol" "$acid" "$range" | "$acidfit" >stdout.bin 2>stderr.txt)
  rc=$?
  result=$(tr '\r\000\007' '\n  ' <"$work/run/stdout.bin" | awk -v rc="$rc" '
    /^ ?LOGK *[0-9]+ = / { sub(/^ ?LOGK */, ""); split($0, p, /[=(]/); k[p[1] + 0] = p[2] + 0 }
    END {
      if (rc != 0) { print " exit status " rc; exit }
      want[1] = 9.58; want[2] = 2.42
      for (j = 1; j <= 2; j++) {
        d = k[j] - want[j]; if (d < 0) d = -d
        printf " LOGK %d = %.4f", j, k[j]
        if (d > 0.15) printf " (more than 0.15 from %.2f)", want[j]
      }
    }')
  case $result in
    *"more than"*|*exit*) echo "FAIL titration $t:$result"; status=1 ;;
    *) echo "ok   titration $t:$result" ;;
  esac
done
exit $status
