/*
 * Runs one io_context on a fixed set of threads, where a work guard keeps run() from returning
 * while no work is pending.
 */
#include "Tavorine/Services/Net/Session/NetIo.h"

#include <exception>
#include <string>

#include "Platform/Base/Console.h"

namespace Tavorine {

NetIo::NetIo(int threads) : work_(asio::make_work_guard(io_)) {
  // Without at least one thread no completion would run, so 0 or less becomes 1.
  if (threads < 1) threads = 1;
  threads_.reserve(static_cast<std::size_t>(threads));
  for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { Run(); });
}

NetIo::~NetIo() {
  work_.reset();
  // Makes run() return without waiting for queued handlers, so the joins below can finish.
  io_.stop();
  for (auto& t : threads_) t.join();
}

void NetIo::Run() {
  // A throwing completion must not take the pool thread down with it.
  for (;;) {
    try {
      // An exception leaves the context unstopped, so the loop can call run() again without a
      // restart.
      io_.run();
      return;
    } catch (const std::exception& e) {
      plat::Console::Error(std::string("socket thread: uncaught exception: ") + e.what());
    } catch (...) {
      plat::Console::Error("socket thread: uncaught exception");
    }
  }
}

bool NetIo::InPool() const {
  const auto me = std::this_thread::get_id();
  for (const auto& t : threads_)
    if (t.get_id() == me) return true;
  return false;
}

NetIo& NetIo::Shared() {
  static NetIo io;
  return io;
}

}  // namespace Tavorine
