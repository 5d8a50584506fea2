#pragma once
// The socket threads: one io_context run by a small pool. Every socket completion runs here;
// nothing in the pool calls the game-rules module.
#include <thread>
#include <vector>

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>

namespace Tavorine {

class NetIo {
 public:
  static constexpr int kDefaultThreads = 2;

  explicit NetIo(int threads = kDefaultThreads);
  ~NetIo();  // stops the pool and joins it; every session on it must be gone by then
  NetIo(const NetIo&) = delete;
  NetIo& operator=(const NetIo&) = delete;

  asio::io_context& context() { return io_; }
  bool InPool() const;

  // The process-wide pool, started on first use.
  static NetIo& Shared();

 private:
  void Run();

  asio::io_context io_;
  asio::executor_work_guard<asio::io_context::executor_type> work_;
  std::vector<std::thread> threads_;
};

}  // namespace Tavorine
