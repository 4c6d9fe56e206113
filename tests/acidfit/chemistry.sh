#!/usr/bin/env bash
# chemistry.sh ACIDFIT ACIDGEN: titrations made by acidgen from known constants must give
# those constants back (each log K within 0.01, SIGMA below 0.1 % of [H+]); with wrong
# millimoles, the millimole search must find the true ones.
set -u
acidfit=$(readlink -f "$1"); acidgen=$(readlink -f "$2")
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
status=0

# name | acidgen arguments | answers (printf escapes) | true log K | true mmol (or -)
cases=(
  "amino acid, excess acid|logk=9.57,2.35 n=1 mmol=1.0 acid=1.2 vstep=0.25 vend=21.5|1.0\n0.1\n\n1\n1\n\n1\n1.2\n\n\n\n0\n13\n|9.57 2.35|-"
  "triprotic acid, no excess acid|logk=9.8,6.5,3.2 n=3 mmol=0.5 pkw=13.8 vstep=0.25 vend=15|0.5\n0.1\n\n3\n0\n\n0\n0\n13\n|9.8 6.5 3.2|-"
  "overlapping triprotic (citric-like)|logk=6.40,4.76,3.13 n=3 mmol=0.5 pkw=13.8 vstep=0.25 vend=15|0.5\n0.1\n\n3\n0\n\n0\n0\n13\n|6.40 4.76 3.13|-"
  "amino acid, 2 % carbonate in the base|logk=9.57,2.35 n=1 mmol=1.0 acid=1.0 co2=2 vstep=0.25 vend=19.5|1.0\n0.1\n\n1\n1\n\n1\n1.0\n\n\n2.0\n10.0\n6.16\n0\n13\n|9.57 2.35|-"
  "triprotic acid, 2 % carbonate, pKw 14|logk=9.8,6.5,3.2 n=3 mmol=0.5 co2=2 pkw=14 vstep=0.25 vend=15.3|0.5\n0.1\n\n3\n0\n\n1\n0\n\n14.\n2.0\n10.0\n6.16\n0\n13\n|9.8 6.5 3.2|-"
  "millimoles 4 % too high, then refined|logk=9.8,6.5,3.2 n=3 mmol=0.5 pkw=13.8 vstep=0.25 vend=15|0.52\n0.1\n\n3\n0\n\n0\n0\n15\n0.005\n0\n13\n|9.8 6.5 3.2|0.5"
)

for c in "${cases[@]}"; do
  IFS='|' read -r name args answers truth mmol <<<"$c"
  dir="$work/run"; rm -rf "$dir"; mkdir -p "$dir"
  # shellcheck disable=SC2086
  "$acidgen" $args title="$name" >"$dir/FOR004.DAT" || { echo "FAIL $name: acidgen"; status=1; continue; }
  (cd "$dir" && printf "$answers" | "$acidfit" >stdout.bin 2>stderr.txt)
  rc=$?
  # The last report on the terminal holds the final constants.
  tr '\r\000\007' '\n  ' <"$dir/stdout.bin" >"$dir/out.txt"
  result=$(awk -v truth="$truth" -v mmol="$mmol" -v rc="$rc" '
    /^ ?LOGK *[0-9]+ = / { sub(/^ ?LOGK */, ""); split($0, p, /[=(]/); k[p[1] + 0] = p[2] + 0; n = p[1] + 0 }
    /SIGMA=/ { sigma = $2 + 0 }
    /^ ?MILLIMOLES LIGAND  / { m = $3 + 0 }
    END {
      if (rc != 0) { print "exit status " rc; exit }
      t = split(truth, want, " ")
      if (n != t) { print "found " n " constants, expected " t; exit }
      msg = ""
      for (j = 1; j <= t; j++) {
        d = k[j] - want[j]; if (d < 0) d = -d
        if (d > 0.01) msg = msg sprintf(" LOGK %d = %.4f (true %s)", j, k[j], want[j])
      }
      if (sigma >= 0.1) msg = msg sprintf(" SIGMA %.3f", sigma)
      if (mmol != "-") {
        d = m - mmol; if (d < 0) d = -d
        if (d > 0.0005 * mmol) msg = msg sprintf(" millimoles %.5f (true %s)", m, mmol)
      }
      printf "%s", msg
    }' "$dir/out.txt")
  if [ -n "$result" ]; then
    echo "FAIL $name:$result"; status=1
  else
    echo "ok   $name"
  fi
done
exit $status
