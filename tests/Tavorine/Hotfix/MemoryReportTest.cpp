/*
 * Pins the exact text of FormatMemoryReport: the total in MB, then a line for each type whose
 * total is above 5000 bytes.
 */
#include "Tavorine/Hotfix/MemoryReport.h"

#include <gtest/gtest.h>

namespace Tavorine {
namespace {

TEST(MemoryReport, ListsTypesAbove5000BytesInWholeUnits) {
  // The numbers are static fields, methods and total, in bytes. Exact sits on the limit and is
  // left out; Over is one byte above it and is listed.
  const TypeMemoryLine types[] = {
      {"Hotfix.Exact", 0, 5000, 5000},
      {"Hotfix.Over", 1, 5000, 5001},
      {"Hotfix.Big", 3 * 1024 + 1023, 2048, 3 * 1048576 + 5},
  };
  // Sizes are cut to whole units before the decimals are printed: one byte less than 3 MB shows as
  // 2.00 MB, and 5001 bytes as 4.00 KB.
  EXPECT_EQ(FormatMemoryReport(3 * 1048576 - 1, types),
            "热更新代码当前占用内存: 2.00 MB\n"
            "Type:\tHotfix.Over\t方法大小: 4.00 KB\t静态字段大小 0.00 KB \t总大小 4.00 KB\n"
            "Type:\tHotfix.Big\t方法大小: 2.00 KB\t静态字段大小 3.00 KB \t总大小 3072.00 KB");
}

TEST(MemoryReport, SizesBeyond32BitsShowTheMaximum) {
  // 2^40 is held to 2147483647 bytes, which gives 2047 whole MB or 2097151 whole KB.
  const TypeMemoryLine types[] = {{"Hotfix.Huge", 0, 0, std::int64_t(1) << 40}};
  EXPECT_EQ(FormatMemoryReport(std::int64_t(1) << 40, types),
            "热更新代码当前占用内存: 2047.00 MB\n"
            "Type:\tHotfix.Huge\t方法大小: 0.00 KB\t静态字段大小 0.00 KB \t总大小 2097151.00 KB");
}

}  // namespace
}  // namespace Tavorine
