#pragma once
// The routines in flight, in start order.
#include <cstddef>
#include <vector>

#include "Platform/Scene/Routine.h"

namespace plat::detail {

class RoutineScheduler {
 public:
  RoutineId Start(Component* owner, Routine routine);
  bool Stop(RoutineId id, const Component* owner);  // null owner: any
  void StopAll(const Component* owner);
  // Resumes every routine whose wait is over; the frame and clocks are read from Time.
  void ResumeDue();
  void Compact();
  void Clear();
  std::size_t Count() const { return entries_.size() - dead_; }

 private:
  struct Entry {
    Routine::Handle h;
    Component* owner = nullptr;
    RoutineId id = 0;
    bool stopped = false;
    bool running = false;
  };
  void Resume(std::size_t i);
  void Finish(std::size_t i);
  bool Ready(Routine::promise_type& p, std::size_t i);

  std::vector<Entry> entries_;
  RoutineId nextId_ = 1;
  std::size_t dead_ = 0;
  int iterating_ = 0;
};

}  // namespace plat::detail
