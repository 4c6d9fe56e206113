// determinant.h: the determinant by elimination (columns exchanged only on an exactly zero
// pivot) and Cramer's rule built on it.
#pragma once

namespace det {

constexpr int max_order = 13;

// Indexed [row][column] from 1; an operation of order n uses the leading n x n block.
struct Matrix {
  double a[max_order + 1][max_order + 1];
};

// Determinant of the leading n x n block (1 <= n <= max_order). Overwrites that block,
// so a caller fills the matrix afresh before every call.
double determinant(Matrix& m, int n);

// Cramer's rule for A u = b of order n: d = det A and dk[k] = det of A with column k
// replaced by b (k = 1..n), each to the bit as `determinant` computes it on that matrix.
// `work` is overwritten (column 0 included); A is left as it was. What to do when d is 0
// is the caller's rule.
void cramer(const Matrix& A, const double* b, int n, Matrix& work, double& d, double* dk);

}  // namespace det
