#pragma once
#include <chrono>
#include <functional>

namespace testsupport {

// Drains the main-thread queue until `done` holds or the time is up; false on time-out.
bool DrainUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10));

}  // namespace testsupport
