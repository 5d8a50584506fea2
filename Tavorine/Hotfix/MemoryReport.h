#pragma once
// The interpreter's memory report: the total, then one line per type of more than 5000 bytes.
#include <cstdint>
#include <span>
#include <string>

namespace Tavorine {

struct TypeMemoryLine {
  std::string type;  // the type's text form
  std::int64_t staticFieldSize, methodBodySize, totalSize;
};

// Sizes print as whole megabytes / kilobytes (truncated) with two decimals, so they read ".00".
std::string FormatMemoryReport(std::int64_t totalBytes, std::span<const TypeMemoryLine> types);

}  // namespace Tavorine
