/*
 * Runs queued jobs one at a time on a thread started by the constructor. Run and the destructor
 * change the queue and the stop flag under the mutex, then wake the thread.
 */
#include "Platform/Catalog/Worker.h"

#include <exception>
#include <string>

#include "Platform/Base/Console.h"

namespace plat::catalog {

Worker::Worker() : thread_([this] { Loop(); }) {}

Worker::~Worker() {
  {
    std::lock_guard lk(mu_);
    stop_ = true;
    jobs_.clear();
  }
  cv_.notify_all();
  thread_.join();
}

void Worker::Run(std::function<void()> job) {
  {
    std::lock_guard lk(mu_);
    jobs_.push_back(std::move(job));
  }
  cv_.notify_one();
}

void Worker::Loop() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lk(mu_);
      cv_.wait(lk, [this] { return stop_ || !jobs_.empty(); });
      if (stop_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    try {
      // The mutex is not held here, so a job may call Run itself.
      job();
    } catch (const std::exception& e) {
      Console::Exception(std::string("catalog worker job failed: ") + e.what());
    }
  }
}

}  // namespace plat::catalog
