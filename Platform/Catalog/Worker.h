#pragma once
// One background thread for the catalog's file work (reads, hashes, decoding, catalog writes),
// so the main thread never waits on the disk. Jobs run in order; they hand results back with
// plat::MainThread::Post.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace plat::catalog {

class Worker {
 public:
  Worker();
  ~Worker();  // finishes the running job, drops the queued ones
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  void Run(std::function<void()> job);

 private:
  void Loop();

  std::mutex mu_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> jobs_;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace plat::catalog
