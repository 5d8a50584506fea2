#pragma once
// One frame's payload, owned.
#include <cstdint>
#include <vector>

namespace Tavorine {

using Packet = std::vector<std::uint8_t>;

}  // namespace Tavorine
