// Determinant by elimination: column exchange only on an exactly zero pivot.
#include "determinant.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <random>

namespace {

det::Matrix make(int n, std::initializer_list<double> rows) {
  det::Matrix m{};
  auto it = rows.begin();
  for (int r = 1; r <= n; ++r)
    for (int c = 1; c <= n; ++c) m.a[r][c] = *it++;
  return m;
}

TEST(Determinant, IdentityOfEveryOrder) {
  for (int n = 1; n <= det::max_order; ++n) {
    det::Matrix m{};
    for (int k = 1; k <= n; ++k) m.a[k][k] = 1.0;
    EXPECT_EQ(det::determinant(m, n), 1.0) << n;
  }
}

TEST(Determinant, Cases) {
  const struct {
    const char* name;
    int n;
    det::Matrix m;
    double want;
  } cases[] = {
      {"order 1", 1, make(1, {-2.5}), -2.5},
      {"zero pivot exchanges columns once", 2, make(2, {0, 2, 3, 4}), -6.0},
      {"row of zeros from the diagonal on", 3, make(3, {1, 2, 3, 2, 4, 6, 7, 8, 9}), 0.0},
      {"plain 3x3", 3, make(3, {2, 0, 1, 1, 4, 2, 1, 2, 2}), 6.0},
  };
  for (auto c : cases) EXPECT_EQ(det::determinant(c.m, c.n), c.want) << c.name;
}

TEST(Determinant, TinyPivotIsUsedUnchanged) {
  // A pivot of 1e-300 is not exchanged: the product keeps it.
  det::Matrix m = make(2, {1e-300, 1, 1, 1});
  EXPECT_EQ(det::determinant(m, 2), 1e-300 * (1 - 1 * (1 / 1e-300)));
}

TEST(Determinant, OnlyTheLeadingBlockIsUsed) {
  det::Matrix m = make(3, {2, 9, 9, 9, 3, 9, 9, 9, 9});
  m.a[2][1] = 0;
  EXPECT_EQ(det::determinant(m, 2), 6.0);
}

TEST(Cramer, SolvesASmallSystem) {
  det::Matrix A = make(2, {2, 1, 1, 3}), work{};
  double b[3] = {0, 3, 5}, d = 0, dk[3] = {};
  det::cramer(A, b, 2, work, d, dk);
  EXPECT_EQ(d, 5.0);
  EXPECT_DOUBLE_EQ(dk[1] / d, 0.8);
  EXPECT_DOUBLE_EQ(dk[2] / d, 1.4);
  EXPECT_EQ(A.a[1][1], 2.0);  // A is left as it was
}

// Cramer's numerators must be exactly the determinants of the replaced matrices, whatever
// shortcut computes them: the programs' printed digits rest on every bit. Small integer
// entries with many zeros make exactly zero pivots at every step (in A and in the replaced
// matrices); real entries make the common case.
TEST(Cramer, EveryNumeratorIsTheDeterminantOfItsReplacedMatrix) {
  std::mt19937 rng(20240611);
  int zero_pivots = 0;
  for (int trial = 0; trial < 4000; ++trial) {
    const int n = 1 + trial % det::max_order;
    const bool sparse = trial % 3 != 0;
    std::uniform_int_distribution<int> small(-2, 2);
    std::uniform_real_distribution<double> real(-1.0, 1.0);
    auto value = [&] {
      if (!sparse) return real(rng);
      return rng() % 2 ? 0.0 : static_cast<double>(small(rng));
    };
    det::Matrix A{}, work{};
    double b[det::max_order + 1] = {};
    for (int r = 1; r <= n; ++r) {
      b[r] = value();
      for (int c = 1; c <= n; ++c) A.a[r][c] = value();
    }
    const det::Matrix before = A;
    double d = 0, dk[det::max_order + 1] = {};
    det::cramer(A, b, n, work, d, dk);

    det::Matrix m = A;
    const double want_d = det::determinant(m, n);
    EXPECT_EQ(std::memcmp(&d, &want_d, sizeof d), 0) << "trial " << trial;
    for (int k = 1; k <= n; ++k) {
      m = A;
      for (int r = 1; r <= n; ++r) m.a[r][k] = b[r];
      const double want = det::determinant(m, n);
      EXPECT_EQ(std::memcmp(&dk[k], &want, sizeof want), 0) << "trial " << trial << " k " << k;
    }
    EXPECT_EQ(std::memcmp(&A, &before, sizeof A), 0);
    m = A;
    for (int K = 1; K <= n; ++K) {  // does A meet a zero pivot in its own elimination?
      if (m.a[K][K] == 0.0) {
        ++zero_pivots;
        break;
      }
      for (int r = K + 1; r <= n; ++r) {
        const double f = m.a[r][K] / m.a[K][K];
        for (int c = K + 1; c <= n; ++c) m.a[r][c] = m.a[r][c] - m.a[K][c] * f;
      }
    }
  }
  EXPECT_GT(zero_pivots, 1000);  // the fall-back path was taken often
}

}  // namespace
