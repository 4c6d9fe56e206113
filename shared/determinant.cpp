// determinant.cpp: Gaussian elimination without scaling or pivot search, and Cramer's rule
// on top of it.
#include "determinant.h"

namespace det {

namespace {

// Only an exactly zero pivot exchanges columns: column K with the first column along row K
// that is not zero, in rows K..n. False when there is none. (Rare: kept out of line.)
[[gnu::noinline]] bool exchange(Matrix& m, int K, int n) {
  auto& A = m.a;
  int I = K + 1;
  while (I <= n && A[K][I] == 0.0) ++I;
  if (I > n) return false;
  for (int r = K; r <= n; ++r) {
    double t = A[r][K];
    A[r][K] = A[r][I];
    A[r][I] = t;
  }
  return true;
}

// Step K of the elimination of order n: the pivot (with a column exchange only when it is
// exactly zero), its factor in the running product D, and the rows below it. Touches only
// rows and columns K..n. False when row K holds nothing but zeros from column K on: the
// determinant is then 0.
[[gnu::always_inline]] inline bool step(Matrix& m, int K, int n, double& D) {
  auto& A = m.a;
  double p = A[K][K];
  if (p == 0.0) {
    if (!exchange(m, K, n)) return false;
    p = A[K][K];
    D = -D;
  }
  D = p * D;
#pragma GCC unroll 1
  for (int r = K + 1; r <= n; ++r) {
    double f = A[r][K] / p;
    for (int c = K + 1; c <= n; ++c) A[r][c] = A[r][c] - A[K][c] * f;
  }
  return true;
}

// Steps from..n, continuing the running product D of the pivots taken before step `from`
// (1.0 for a whole determinant).
double eliminate(Matrix& m, int from, int n, double D) {
  for (int K = from; K <= n; ++K)
    if (!step(m, K, n, D)) return 0.0;
  return D;
}

// The same with the order fixed at compile time, so that every step's loops have known
// bounds.
template <int N>
[[gnu::always_inline]] inline double eliminate_order(Matrix& m, int from, double D) {
#pragma GCC unroll 16
  for (int K = from; K <= N; ++K)
    if (!step(m, K, N, D)) return 0.0;
  return D;
}

// After an exactly zero pivot at step K of A's elimination: the numerators K+1..n each from
// a fresh copy of the replaced matrix, and A's determinant by going on from step K.
[[gnu::noinline]] double finish_whole(const Matrix& A, const double* b, int n, int K, Matrix& work,
                                      double D, double* dk) {
  Matrix m;
  for (int k = K + 1; k <= n; ++k) {
    for (int r = 1; r <= n; ++r) {
      for (int c = 1; c <= n; ++c) m.a[r][c] = A.a[r][c];
      m.a[r][k] = b[r];
    }
    dk[k] = eliminate(m, 1, n, 1.0);
  }
  return eliminate(work, K, n, D);
}

// The matrix with column k replaced by b goes through the same first k-1 elimination steps
// as A itself: the same pivots, multipliers and operations on the same values, with b's
// entries treated as one more column. So A is eliminated once with b carried along in the
// unused column 0, and each numerator k continues from the state before step k, on a copy of
// the rows and columns still to come. Every number is the one the determinant of the
// replaced matrix computes. A zero pivot may exchange a column with b's, which A's own
// elimination cannot follow: from that step on, the remaining numerators are computed whole,
// each from a fresh copy. The order is a template argument so that the small loops are laid
// out in full.
template <int N>
void cramer_order(const Matrix& A, const double* b, Matrix& work, double& d, double* dk) {
  auto& M = work.a;
  for (int r = 1; r <= N; ++r) {
    M[r][0] = b[r];
    for (int c = 1; c <= N; ++c) M[r][c] = A.a[r][c];
  }
  Matrix sub;
  double D = 1.0;
#pragma GCC unroll 13
  for (int K = 1; K <= N; ++K) {
    // Numerator K: its first step (pivot b's entry in row K) reads A's elimination so far and
    // writes the copy; a zero pivot there takes the copy whole and the elimination with its
    // column exchange.
    const double q = M[K][0];
    if (q != 0.0) {
      for (int r = K + 1; r <= N; ++r) {
        const double f = M[r][0] / q;
        for (int c = K + 1; c <= N; ++c) sub.a[r][c] = M[r][c] - M[K][c] * f;
      }
      dk[K] = eliminate_order<N>(sub, K + 1, q * D);
    } else {
      for (int r = K; r <= N; ++r) {
        sub.a[r][K] = M[r][0];
        for (int c = K + 1; c <= N; ++c) sub.a[r][c] = M[r][c];
      }
      dk[K] = eliminate_order<N>(sub, K, D);
    }

    const double p = M[K][K];
    if (p == 0.0) {
      d = finish_whole(A, b, N, K, work, D, dk);
      return;
    }
    D = p * D;
    for (int r = K + 1; r <= N; ++r) {
      const double f = M[r][K] / p;
      for (int c = K + 1; c <= N; ++c) M[r][c] = M[r][c] - M[K][c] * f;
      M[r][0] = M[r][0] - M[K][0] * f;
    }
  }
  d = D;
}

}  // namespace

double determinant(Matrix& m, int n) { return eliminate(m, 1, n, 1.0); }

void cramer(const Matrix& A, const double* b, int n, Matrix& work, double& d, double* dk) {
  switch (n) {
    case 1: return cramer_order<1>(A, b, work, d, dk);
    case 2: return cramer_order<2>(A, b, work, d, dk);
    case 3: return cramer_order<3>(A, b, work, d, dk);
    case 4: return cramer_order<4>(A, b, work, d, dk);
    case 5: return cramer_order<5>(A, b, work, d, dk);
    case 6: return cramer_order<6>(A, b, work, d, dk);
    case 7: return cramer_order<7>(A, b, work, d, dk);
    case 8: return cramer_order<8>(A, b, work, d, dk);
    case 9: return cramer_order<9>(A, b, work, d, dk);
    case 10: return cramer_order<10>(A, b, work, d, dk);
    case 11: return cramer_order<11>(A, b, work, d, dk);
    case 12: return cramer_order<12>(A, b, work, d, dk);
    case 13: return cramer_order<13>(A, b, work, d, dk);
    default: d = 1.0; return;  // order 0: the empty determinant, no numerators
  }
}

}  // namespace det
