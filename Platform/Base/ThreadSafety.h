#pragma once
// Clang's thread-safety annotations and a mutex that carries them. A member marked
// PLAT_GUARDED_BY(m) may only be touched with m held, a function marked PLAT_REQUIRES(m) only
// called with it held; clang's -Wthread-safety checks both at compile time (the CI's clang stage
// turns its findings into errors). Other compilers see plain std::mutex code.
#include <mutex>

#if defined(__clang__)
#define PLAT_TSA(x) __attribute__((x))
#else
#define PLAT_TSA(x)
#endif

#define PLAT_CAPABILITY(name) PLAT_TSA(capability(name))
#define PLAT_SCOPED_CAPABILITY PLAT_TSA(scoped_lockable)
#define PLAT_GUARDED_BY(m) PLAT_TSA(guarded_by(m))
#define PLAT_REQUIRES(...) PLAT_TSA(requires_capability(__VA_ARGS__))
#define PLAT_ACQUIRE(...) PLAT_TSA(acquire_capability(__VA_ARGS__))
#define PLAT_RELEASE(...) PLAT_TSA(release_capability(__VA_ARGS__))
#define PLAT_EXCLUDES(...) PLAT_TSA(locks_excluded(__VA_ARGS__))

namespace plat {

class PLAT_CAPABILITY("mutex") Mutex {
 public:
  void lock() PLAT_ACQUIRE() { mu_.lock(); }
  void unlock() PLAT_RELEASE() { mu_.unlock(); }

 private:
  std::mutex mu_;
};

// std::lock_guard for Mutex, which the analysis understands.
class PLAT_SCOPED_CAPABILITY MutexLock {
 public:
  explicit MutexLock(Mutex& m) PLAT_ACQUIRE(m) : held_(m) { held_.lock(); }
  ~MutexLock() PLAT_RELEASE() { held_.unlock(); }
  MutexLock(const MutexLock&) = delete;
  MutexLock& operator=(const MutexLock&) = delete;

 private:
  Mutex& held_;
};

}  // namespace plat
