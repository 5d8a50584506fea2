#pragma once
// "Main thread only" as a check rather than a comment: in debug builds an entry point that says so
// stops the process when called from another thread, naming itself; release builds compile the
// check away. Before the main thread is bound (the first drain, or Bind) every thread passes.
#include "Platform/Base/MainThread.h"

namespace plat::detail {
[[noreturn]] void CalledOffMainThread(const char* what);
}  // namespace plat::detail

#ifdef NDEBUG
#define PLAT_MAIN_THREAD_ONLY(what) static_cast<void>(0)
#else
#define PLAT_MAIN_THREAD_ONLY(what) \
  (::plat::MainThread::IsMainThread() ? static_cast<void>(0) : ::plat::detail::CalledOffMainThread(what))
#endif
