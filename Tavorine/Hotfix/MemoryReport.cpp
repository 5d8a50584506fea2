/*
 * Builds the text of the interpreter's memory report from byte counts already gathered by the
 * caller.
 */
#include "Tavorine/Hotfix/MemoryReport.h"

#include <algorithm>
#include <limits>

#include <fmt/format.h>

namespace Tavorine {
namespace {

// The report's sizes are 32-bit: larger ones are shown at the 32-bit maximum.
std::int64_t Clamp(std::int64_t v) {
  return std::clamp<std::int64_t>(v, 0, std::numeric_limits<std::int32_t>::max());
}

// The division is between integers, so the fraction is gone before formatting: 1536 bytes with a
// unit of 1024 gives 1 and prints "1.00". Negative counts are clamped to 0 first.
std::string Whole(std::int64_t bytes, std::int64_t unit) { return fmt::format("{:.2f}", double(Clamp(bytes) / unit)); }

}  // namespace

std::string FormatMemoryReport(std::int64_t totalBytes, std::span<const TypeMemoryLine> types) {
  std::string out = "热更新代码当前占用内存: " + Whole(totalBytes, 1048576) + " MB";
  for (const TypeMemoryLine& t : types) {
    if (Clamp(t.totalSize) <= 5000) continue;
    out += fmt::format("\nType:\t{}\t方法大小: {} KB\t静态字段大小 {} KB \t总大小 {} KB", t.type,
                       Whole(t.methodBodySize, 1024), Whole(t.staticFieldSize, 1024), Whole(t.totalSize, 1024));
  }
  return out;
}

}  // namespace Tavorine
