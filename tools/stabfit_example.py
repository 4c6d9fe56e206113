#!/usr/bin/env python3
"""stabfit_example.py: writes a STABFIT data file (FOR004.DAT) for a copper(II)-glycine titration
made from known log beta values, so that a fit of the true model must give them back.

The equilibria are solved here in a formulation of their own, independent of the program's
Newton solver: for a trial pH the copper balance is solved in closed form for the free metal,
the glycine balance by bisection on log[L], and the proton balance by bisection on the pH.

Usage: tools/stabfit_example.py > examples/stabfit/FOR004.DAT
"""
import math
import sys

# Model (log beta of each species from L = glycinate, M = Cu2+, H = H+); the values are those
# of the Cu(II)-glycine reference in shared/datasets/pyes-speciation (I = 0.1).
LOG_BETA = {
    "HL": 9.65,      # L + H
    "H2L": 12.09,    # L + 2H
    "ML": 8.31,      # M + L
    "ML2": 15.23,    # M + 2L
    "OH": -13.79,    # -H (water)
}
SPECIES = [  # (log beta, L, M, H) in the order of the data file
    (0.0, 1, 0, 0),
    (LOG_BETA["HL"], 1, 0, 1),
    (LOG_BETA["H2L"], 1, 0, 2),
    (0.0, 0, 1, 0),
    (LOG_BETA["ML"], 1, 1, 0),
    (LOG_BETA["ML2"], 2, 1, 0),
    (0.0, 0, 0, 1),
    (LOG_BETA["OH"], 0, 0, -1),
]

V0 = 50.0          # mL in the vessel before titration
NORMALITY = 0.1    # mol/L NaOH
MMOL_L = 0.40      # glycine, added as the zwitterion HL (so it brings 0.40 mmol of protons)
MMOL_M = 0.10      # copper(II)
MMOL_H = 0.40      # protons counted with the components: those of HL
EXCESS = 0.20      # strong acid (HNO3)
VOLUMES = [round(0.1 * i, 4) for i in range(61)]   # 0.0 to 6.0 mL

b = {k: 10.0 ** v for k, v in LOG_BETA.items()}


def free_metal(tm, l, h):
    # M balance, linear in [M]: TM = M (1 + bML L + bML2 L^2)
    return tm / (1.0 + b["ML"] * l + b["ML2"] * l * l)


def ligand_total(l, h, tm):
    m = free_metal(tm, l, h)
    return l * (1.0 + b["HL"] * h + b["H2L"] * h * h) + m * (b["ML"] * l + 2.0 * b["ML2"] * l * l)


def free_ligand(tl, tm, h):
    lo, hi = -40.0, math.log10(tl)  # free L can not exceed the total
    for _ in range(200):
        mid = 0.5 * (lo + hi)
        if ligand_total(10.0 ** mid, h, tm) > tl:
            hi = mid
        else:
            lo = mid
    return 10.0 ** (0.5 * (lo + hi))


def proton_total(ph, tl, tm):
    h = 10.0 ** -ph
    l = free_ligand(tl, tm, h)
    return h + b["HL"] * l * h + 2.0 * b["H2L"] * l * h * h - b["OH"] / h, l, free_metal(tm, l, h)


def solve(v):
    vt = V0 + v
    tl, tm = MMOL_L / vt, MMOL_M / vt
    th = (MMOL_H + EXCESS - v * NORMALITY) / vt
    lo, hi = 0.0, 14.0  # the proton total falls as the pH rises
    for _ in range(200):
        mid = 0.5 * (lo + hi)
        if proton_total(mid, tl, tm)[0] > th:
            lo = mid
        else:
            hi = mid
    ph = 0.5 * (lo + hi)
    _, l, m = proton_total(ph, tl, tm)
    return ph, l, m


def main():
    out = sys.stdout
    lines = ["CU(II) - GLYCINE 4:1, 0.1 N NAOH, MADE FROM KNOWN LOG BETA VALUES"]
    lines.append("GLYCINE %8.5f %7.5f" % (MMOL_L, 0.0))
    lines.append("COPPER  %8.5f %7.5f" % (MMOL_M, 0.0))
    lines.append("HYDROGEN%8.5f %7.5f" % (MMOL_H, 0.0))
    lines.append("END      0.00000")
    lines.append("%8.4f%8.4f%8.4f%8.4f" % (V0, NORMALITY, EXCESS, 0.0))
    for lb, cl, cm, ch in SPECIES:
        lines.append("%8.3f 1%3d 1%3d 1%3d" % (lb, cl, cm, ch))
    lines.append("   0.000 0")
    for j, v in enumerate(VOLUMES):
        ph, l, m = solve(v)
        line = "%8.4f%8.4f" % (v, ph)
        if j == 0:
            # Rough starting guesses (logarithms to one decimal), as a chemist would give them.
            line += "%8.4f%8.4f%8.4f" % (round(math.log10(l), 1), round(math.log10(m), 1), 0.0)
        lines.append(line)
    out.write("".join(s + "\r\n" for s in lines))


if __name__ == "__main__":
    main()
