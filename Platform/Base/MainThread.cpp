/*
 * Keeps one process-wide queue of callables that other threads fill and Drain empties in batches.
 * Drain swaps the pending list out under the mutex and runs the batch unlocked, so a task can post
 * more work without deadlock. The first Drain also records its thread as the main one unless Bind
 * ran earlier, and IsMainThread compares against that record.
 */
#include "Platform/Base/MainThread.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Base/Console.h"
#include "Platform/Base/MainThreadCheck.h"

namespace plat {
namespace {

struct Q {
  std::mutex mu;
  std::vector<MainThread::Task> pending;
  std::vector<MainThread::Task> running;  // reused between drains: no steady-state allocation
  std::atomic<bool> bound{false};
  std::thread::id main;
};

Q& Queue() {
  static Q q;
  return q;
}

}  // namespace

void MainThread::Post(Task task) {
  Q& q = Queue();
  std::lock_guard lk(q.mu);
  q.pending.push_back(std::move(task));
}

std::size_t MainThread::Drain() {
  Q& q = Queue();
  if (!q.bound.load(std::memory_order_acquire)) Bind();
  static thread_local bool draining = false;
  if (draining) return 0;  // a task that drains would invalidate the batch being run
  // Built only past the nested-call check, so an inner Drain leaves the outer call's flag set. It
  // also clears the flag on the empty-queue return.
  struct Guard {
    bool& f;
    ~Guard() { f = false; }
  } guard{draining};
  draining = true;
  {
    std::lock_guard lk(q.mu);
    if (q.pending.empty()) return 0;
    q.running.swap(q.pending);
  }
  const std::size_t n = q.running.size();
  for (auto& t : q.running) {
    try {
      t();
    } catch (const std::exception& e) {
      Console::Exception(std::string("main-thread task failed: ") + e.what());
    } catch (...) {
      Console::Exception("main-thread task failed with an unknown exception");
    }
  }
  q.running.clear();
  return n;
}

std::size_t MainThread::Pending() {
  Q& q = Queue();
  std::lock_guard lk(q.mu);
  return q.pending.size();
}

void MainThread::Clear() {
  Q& q = Queue();
  // Declared outside the lock's scope so the dropped tasks are destroyed after the mutex is
  // released; a captured object whose destructor posts would otherwise deadlock.
  std::vector<Task> drop;
  {
    std::lock_guard lk(q.mu);
    drop.swap(q.pending);
  }
}

void MainThread::Bind() {
  Q& q = Queue();
  q.main = std::this_thread::get_id();
  // The id is written first: a thread that sees bound set through the acquire load also sees main.
  q.bound.store(true, std::memory_order_release);
}

bool MainThread::IsMainThread() {
  Q& q = Queue();
  return !q.bound.load(std::memory_order_acquire) || q.main == std::this_thread::get_id();
}

namespace detail {

void CalledOffMainThread(const char* what) {
  std::fprintf(stderr,
               "%s is main thread only and was called from another thread: post the call to the main thread "
               "with plat::MainThread::Post\n",
               what);
  std::abort();
}

}  // namespace detail

}  // namespace plat
