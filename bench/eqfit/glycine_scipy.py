#!/usr/bin/python3
"""The glycine joint fit of examples/eqfit/glycine written plainly with numpy and scipy, for
comparing times with eqfit: scipy.optimize.least_squares over log beta of HL and H2L, every
point's pH from the proton balance by brentq, derivatives by finite differences.

    /usr/bin/python3 bench/eqfit/glycine_scipy.py     (Debian's python3-numpy, python3-scipy)
"""
import os
import time

import numpy as np
from scipy.optimize import brentq, least_squares

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "..", "examples", "eqfit", "glycine")
# (C0 of the ligand, C0 of the proton in mol/L, E0 in mV) of each titration; 30 mL, 0.099 M base
TITRATIONS = [(0.00503, 0.01499, 407.24), (0.01007, 0.02998, 404.80),
              (0.00705, 0.02113, 403.95), (0.00305, 0.00889, 406.04)]
SLOPE, V0, BASE, LOG_KW = 59.1686, 30.0, 0.099, -13.76


def read(i, e0):
    rows = np.loadtxt(os.path.join(DATA, f"titration_{i}.csv"), delimiter=",", comments="#",
                      skiprows=3)
    volume, ph = rows[:, 0], (e0 - rows[:, 1]) / SLOPE
    keep = (ph >= 2.0) & (ph <= 10.1)
    return volume[keep], ph[keep]


def ph_calc(log_b1, log_b2, volume, c_l, c_h):
    out = np.empty_like(volume)
    for j, v in enumerate(volume):
        t_l, t_h = c_l * V0 / (V0 + v), (c_h * V0 - BASE * v) / (V0 + v)

        def balance(p):
            h = 10.0 ** -p
            b1, b2 = 10.0 ** log_b1 * h, 10.0 ** log_b2 * h * h
            return t_l * (b1 + 2 * b2) / (1 + b1 + b2) + h - 10.0 ** LOG_KW / h - t_h

        out[j] = brentq(balance, -2, 16, xtol=1e-12)
    return out


def main():
    start = time.process_time()
    data = [(read(i + 1, e0), c_l, c_h) for i, (c_l, c_h, e0) in enumerate(TITRATIONS)]

    def residuals(p):
        return np.concatenate([ph - ph_calc(p[0], p[1], v, c_l, c_h)
                               for (v, ph), c_l, c_h in data])

    fit = least_squares(residuals, [9.7, 11.8])
    n = sum(len(v) for (v, _), _, _ in data)
    sigma2 = 2 * fit.cost / (n - 2)
    sd = np.sqrt(np.diag(np.linalg.inv(fit.jac.T @ fit.jac)) * sigma2)
    elapsed = time.process_time() - start
    print(f"log beta HL {fit.x[0]:.4f} +- {sd[0]:.4f}, H2L {fit.x[1]:.4f} +- {sd[1]:.4f}; "
          f"{n} points; {fit.nfev} evaluations; {elapsed * 1000:.0f} ms CPU")


if __name__ == "__main__":
    main()
