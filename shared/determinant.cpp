// determinant.cpp: Gaussian elimination without scaling or pivot search.
#include "determinant.h"

namespace det {

double determinant(Matrix& m, int n) {
  auto& A = m.a;
  double D = 1.0;
  for (int K = 1; K <= n; ++K) {
    double p = A[K][K];
    if (p == 0.0) {
      // Only an exactly zero pivot exchanges columns: the first nonzero one along row K.
      int I = K + 1;
      while (I <= n && A[K][I] == 0.0) ++I;
      if (I > n) return 0.0;
      for (int r = K; r <= n; ++r) {
        double t = A[r][K];
        A[r][K] = A[r][I];
        A[r][I] = t;
      }
      p = A[K][K];
      D = -D;
    }
    D = p * D;
    for (int r = K + 1; r <= n; ++r) {
      double f = A[r][K] / p;
      for (int c = K + 1; c <= n; ++c) A[r][c] = A[r][c] - A[K][c] * f;
    }
  }
  return D;
}

void cramer(const Matrix& A, const double* b, int n, Matrix& work, double& d, double* dk) {
  auto fill = [&] {
    for (int r = 1; r <= n; ++r)
      for (int c = 1; c <= n; ++c) work.a[r][c] = A.a[r][c];
  };
  fill();
  d = determinant(work, n);
  for (int k = 1; k <= n; ++k) {
    fill();
    for (int r = 1; r <= n; ++r) work.a[r][k] = b[r];
    dk[k] = determinant(work, n);
  }
}

}  // namespace det
