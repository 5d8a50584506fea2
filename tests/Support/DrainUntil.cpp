/*
 * Pumps the main-thread queue in 1 ms steps while a test waits.
 */
#include "Support/DrainUntil.h"

#include <thread>

#include "Platform/Base/MainThread.h"

namespace testsupport {

bool DrainUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    plat::MainThread::Drain();
    // Checked after a drain and before the clock, so even a zero limit gets one try.
    if (done()) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace testsupport
