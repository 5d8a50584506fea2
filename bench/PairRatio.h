#pragma once
// Runs the project's path and a bare baseline of the same work in one benchmark: a warm-up, then
// alternating timed batches of each (the order flips every repetition, so drifting load hits
// both sides alike), and reports each side's median time per operation and their ratio
// ("ratio" = ours / base) as counters. Batches are timed in the thread's CPU time, so being
// descheduled on a shared machine does not count against either side. Register with
// ->Iterations(1). RunWall times in wall-clock time instead, for work spread over threads
// (a socket pipeline): there the elapsed time is the cost.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <cstdint>
#include <vector>

namespace benchpair {

inline double ThreadNs() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
}

inline double WallNs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
}

template <class Fn>
double TimeBatch(Fn& fn, std::int64_t n, double (*now)() = ThreadNs) {
  double t0 = now();
  for (std::int64_t i = 0; i < n; ++i) fn();
  return (now() - t0) / double(n);
}

inline double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  std::size_t m = v.size() / 2;
  return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// `ours` and `base` are callables doing one operation each. Each batch runs about `batchNs`.
template <class A, class B>
void RunOn(double (*now)(), benchmark::State& state, A& ours, B& base, int reps, double batchNs) {
  for (auto _ : state) {
    // Warm-up doubles as calibration: find a batch size near batchNs for the slower side.
    std::int64_t n = 1;
    for (;;) {
      double t = std::max(TimeBatch(ours, n, now), TimeBatch(base, n, now)) * double(n);
      if (t >= batchNs || n >= (std::int64_t(1) << 30)) break;
      n *= 2;
    }
    std::vector<double> a, b;
    for (int r = 0; r < reps; ++r) {
      if (r % 2) {
        a.push_back(TimeBatch(ours, n, now));
        b.push_back(TimeBatch(base, n, now));
      } else {
        b.push_back(TimeBatch(base, n, now));
        a.push_back(TimeBatch(ours, n, now));
      }
    }
    double ma = Median(a), mb = Median(b);
    state.counters["ours_ns"] = ma;
    state.counters["base_ns"] = mb;
    state.counters["ratio"] = ma / mb;
  }
}

template <class A, class B>
void Run(benchmark::State& state, A ours, B base, int reps = 31, double batchNs = 2e5) {
  RunOn(ThreadNs, state, ours, base, reps, batchNs);
}

template <class A, class B>
void RunWall(benchmark::State& state, A ours, B base, int reps = 31, double batchNs = 2e5) {
  RunOn(WallNs, state, ours, base, reps, batchNs);
}

}  // namespace benchpair
