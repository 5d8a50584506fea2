// links: tav_core
// Four producers and one consumer hand over 64-bit values: the framework's lock-free ring
// (2^8 slots, as the socket layer uses it) against a mutex-guarded deque and moodycamel's
// ConcurrentQueue. Items/s is the number to compare.
#include <benchmark/benchmark.h>
#include <concurrentqueue/concurrentqueue.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <vector>

#include "Tavorine/Core/Containers/LockFreeQueue.h"

namespace {

constexpr int kProducers = 4;
// 1 << 18 is 262,144 values, so four producers hand over 1,048,576 in one iteration. The count
// must stay within 32 bits, because a pushed value keeps its index in the low half.
constexpr std::uint64_t kPerProducer = 1 << 18;

// Pushes refused because the ring was full (the producer yields and tries again).
std::atomic<std::uint64_t> gRefused{0};

struct Ring {
  Tavorine::LockFreeQueue<std::uint64_t> q{8};
  void Push(std::uint64_t v) {
    // A refused value is offered again until it is taken. The consumer waits for a fixed count, so
    // a dropped value would leave it looping forever.
    while (!q.Push(v)) {
      gRefused.fetch_add(1, std::memory_order_relaxed);
      std::this_thread::yield();
    }
  }
  std::optional<std::uint64_t> Pop() { return q.Pop(); }
};

struct MutexDeque {
  std::mutex m;
  std::deque<std::uint64_t> d;
  void Push(std::uint64_t v) {
    std::lock_guard l(m);
    d.push_back(v);
  }
  std::optional<std::uint64_t> Pop() {
    std::lock_guard l(m);
    if (d.empty()) return std::nullopt;
    std::uint64_t v = d.front();
    d.pop_front();
    return v;
  }
};

struct Moody {
  moodycamel::ConcurrentQueue<std::uint64_t> q;
  void Push(std::uint64_t v) { q.enqueue(v); }
  std::optional<std::uint64_t> Pop() {
    std::uint64_t v;
    if (q.try_dequeue(v)) return v;
    return std::nullopt;
  }
};

template <class Q>
void BM_FourProducersOneConsumer(benchmark::State& state) {
  std::uint64_t sum = 0;
  for (auto _ : state) {
    Q q;
    std::atomic<bool> go{false};
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p)
      producers.emplace_back([&q, &go, p] {
        // Started threads spin here until the flag is up, so early ones do not run ahead while the
        // others are being created.
        while (!go.load(std::memory_order_acquire)) {
        }
        // The producer number sits above the 32-bit index: producer 2 with i = 5 pushes
        // 0x200000005, so no two pushes in an iteration carry the same value.
        for (std::uint64_t i = 0; i < kPerProducer; ++i) q.Push((std::uint64_t(p) << 32) | i);
      });
    go.store(true, std::memory_order_release);
    // The count ends the loop, not an empty Pop, which may just mean that the producers are
    // behind.
    for (std::uint64_t got = 0; got < kProducers * kPerProducer;) {
      if (auto v = q.Pop()) {
        sum += *v;
        ++got;
      }
    }
    // The threads hold references to q and go, so they must finish before this iteration's locals
    // are destroyed.
    for (auto& t : producers) t.join();
  }
  benchmark::DoNotOptimize(sum);
  // The exchange also zeroes the total, so a later run of this function reports its own refusals.
  if constexpr (std::is_same_v<Q, Ring>)
    state.counters["refused"] = double(gRefused.exchange(0)) / double(state.iterations());
  state.SetItemsProcessed(state.iterations() * kProducers * std::int64_t(kPerProducer));
}

// Wall time is the measure because the pushing happens on other threads, which the measuring
// thread's CPU time would leave out.
BENCHMARK_TEMPLATE(BM_FourProducersOneConsumer, Ring)->Name("LockFreeQueue_4P1C")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_FourProducersOneConsumer, MutexDeque)->Name("MutexDeque_4P1C")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_FourProducersOneConsumer, Moody)->Name("MoodycamelConcurrentQueue_4P1C")->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
