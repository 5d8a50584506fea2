#include "Tavorine/Core/Version/VersionUtil.h"

#include <gtest/gtest.h>

#include "Tavorine/Core/Errors.h"

namespace Tavorine {
namespace {

TEST(VersionUtil, NumbersFromText) {
  struct Case {
    const char* text;
    std::int64_t number;
  };
  // Missing parts count as 0 and a fifth part is ignored. Spaces around a part and a leading plus
  // sign are accepted.
  for (auto c : {Case{"1.2.3.4", 1020304}, Case{"2", 2000000}, Case{"1.2", 1020000}, Case{"1.2.3", 1020300},
                 Case{"1.2.3.4.5", 1020304}, Case{" 1 .+2.3", 1020300},
                 // 32-bit parts sum without wrapping: major 2148 would overflow 32 bits.
                 Case{"2148.0.0", 2148000000}, Case{"2147483647", 2147483647000000}})
    EXPECT_EQ(VersionUtil::GetVersionNumber(c.text), c.number) << c.text;
}

TEST(VersionUtil, AppVersionAddsHotfixAndIgnoresFourthPart) {
  EXPECT_EQ(VersionUtil::GetVersionNumber("1.2.3", 4), 1020304);
  EXPECT_EQ(VersionUtil::GetVersionNumber("1.2.3.77", 4), 1020304);
  // A hot-fix number of 100 or more carries into the patch digits.
  EXPECT_EQ(VersionUtil::GetVersionStr(VersionUtil::GetVersionNumber("1.2.3", 105)), "1.2.4.5");
}

TEST(VersionUtil, TextForm) {
  EXPECT_EQ(VersionUtil::GetVersionStr(1020304), "1.2.3.4");
  EXPECT_EQ(VersionUtil::GetVersionStr(1020399), "1.2.3.99");
  EXPECT_EQ(VersionUtil::GetVersionStr(2000000), "2.0.0.0");
  EXPECT_EQ(VersionUtil::GetVersionStr(0), "0.0.0.0");
}

TEST(VersionUtil, BadPartsAreFormatErrors) {
  // Empty parts, trailing letters, hexadecimal and parts above 2147483647 are refused; the last
  // example is one too large.
  for (const char* bad : {"", "1..3", "1.x.3", "1.2.", ".1", "1.2.3a", "2147483648", "1.0x10"})
    EXPECT_THROW(VersionUtil::GetVersionNumber(bad), FormatError) << bad;
  // The form that takes a hot-fix number refuses bad text in the same way.
  EXPECT_THROW(VersionUtil::GetVersionNumber("a.b", 0), FormatError);
}

TEST(VersionUtil, KeyAndFoldersFollowTheVersion) {
  VersionSettings v{"1.2.3", "/data/p"};
  EXPECT_EQ(VersionUtil::HotFixKey(v.version), "HotFixVersion_1.2.3");
  EXPECT_EQ(VersionUtil::HotfixVersionPath(v), "/data/p/1.2.3");
  EXPECT_EQ(VersionUtil::HotfixRuntimePath(v, 4), "/data/p/1.2.3/4");
  EXPECT_EQ(VersionUtil::HotfixContentorixPath(v, 4, "cat"), "/data/p/1.2.3/4/cat");
  // An application update changes the key and the folders.
  VersionSettings next{"1.2.4", "/data/p"};
  EXPECT_EQ(VersionUtil::HotFixKey(next.version), "HotFixVersion_1.2.4");
  EXPECT_EQ(VersionUtil::HotfixRuntimePath(next, 0), "/data/p/1.2.4/0");
}

}  // namespace
}  // namespace Tavorine
