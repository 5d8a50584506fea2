#include "Tavorine/Core/TSingleton.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace Tavorine {
namespace {

std::atomic<int> gBuilt{0};

class Table : public TSingleton<Table> {
  friend class TSingleton<Table>;
  Table() {
    ++gBuilt;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // widen the race window
    ready = 42;
  }

 public:
  int ready = 0;
};

TEST(TSingleton, ConcurrentFirstUseBuildsOneFullyConstructedInstance) {
  std::vector<std::thread> ts;
  std::vector<Table*> seen(8);
  std::vector<int> values(8);
  for (int i = 0; i < 8; ++i)
    ts.emplace_back([&, i] {
      seen[i] = &Table::Instance();
      values[i] = seen[i]->ready;
    });
  for (auto& t : ts) t.join();
  EXPECT_EQ(gBuilt.load(), 1);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(seen[i], seen[0]);
    EXPECT_EQ(values[i], 42);
  }
}

// A class with a public constructor is refused at compile time ("class must contain a private
// constructor"); the condition it tests:
struct Open : TSingleton<Open> {
  Open() = default;
};
static_assert(std::is_default_constructible_v<Open>);
static_assert(!std::is_default_constructible_v<Table>);

}  // namespace
}  // namespace Tavorine
