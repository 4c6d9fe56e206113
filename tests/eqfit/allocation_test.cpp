// allocation_test.cpp: the fit allocates nothing per point: a job with twice the points makes
// no more allocations than the extra result rows need (the workspaces are sized once).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "fit.h"
#include "job_file.h"

namespace {
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  ++allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

long allocations_of_fit(const eq::Job& job) {
  const long before = allocations.load();
  const eq::FitResult r = eq::fit(job);
  EXPECT_TRUE(r.converged);
  return allocations.load() - before;
}

TEST(Allocation, NoneWhilePointsAreSolved) {
  const eq::Job job = eq::read_job(EXAMPLES "/eqfit/glycine/glycine.toml");
  eq::Job doubled = job;
  for (eq::Titration& t : doubled.titrations) {
    const std::size_t n = t.points.size();
    for (std::size_t j = 0; j < n; ++j) t.points.push_back(t.points[j]);
  }
  const long once = allocations_of_fit(job);
  const long twice = allocations_of_fit(doubled);
  // Every fit runs the same iterations on the same curve; what grows with the points is
  // only the table of results, whose growth is logarithmic.
  EXPECT_LT(twice - once, 20) << once << " then " << twice;
}

}  // namespace
