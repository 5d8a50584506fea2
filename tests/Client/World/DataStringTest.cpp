// The level-delimited data string: splitting drops empty parts, outer levels first.
#include <gtest/gtest.h>

#include "Client/World/Common.h"
#include "Client/World/DataString.h"

namespace {

using Client::DataNode;

// Checks the nested text format in which each level has its own separator byte, from single splits
// up to whole trees parsed and joined back. Parsing splits at the outermost level first and works
// down to leaves that hold text; joining reverses this. Empty parts are dropped on the way in, so
// a joined text can be shorter than the one parsed.
std::string S(std::initializer_list<const char*> parts, char sep) {
  std::string out;
  for (const char* p : parts) {
    if (!out.empty() || p != *parts.begin()) out += sep;
    out += p;
  }
  return out;
}

TEST(DataString, SeparatorsAreTheFiveLowControlBytes) {
  const std::array<char, 1>* seps[] = {&Client::Common::DATA_DELIMITER_LEVEL_0, &Client::Common::DATA_DELIMITER_LEVEL_1,
                                       &Client::Common::DATA_DELIMITER_LEVEL_2, &Client::Common::DATA_DELIMITER_LEVEL_3,
                                       &Client::Common::DATA_DELIMITER_LEVEL_4};
  for (int k = 0; k < 5; ++k) {
    // Level k uses byte k + 1, so a zero byte is never a separator.
    EXPECT_EQ((*seps[k])[0], static_cast<char>(k + 1));
    EXPECT_EQ(Client::DataDelimiter(k), static_cast<char>(k + 1));
  }
}

TEST(DataString, SplitDropsEmptyPartsUnlessAskedToKeepThem) {
  // The literal is split after the escapes because a, b and c are hex digits and would be read as
  // part of them.
  const std::string text = "\x02" "a\x02\x02" "b\x01" "c\x02";
  // Only the asked level splits; the level 0 byte inside the second part stays as ordinary text.
  EXPECT_EQ(Client::SplitLevel(text, 1), (std::vector<std::string_view>{"a", "b\x01" "c"}));
  std::vector<std::string_view> kept;
  Client::SplitLevelKeepEmpty(text, 1, kept);
  // Four separators give five parts, including the empty ones at both ends.
  EXPECT_EQ(kept, (std::vector<std::string_view>{"", "a", "", "b\x01" "c", ""}));
  EXPECT_TRUE(Client::SplitLevel("", 0).empty());
  EXPECT_EQ(Client::SplitLevel("x", 9), (std::vector<std::string_view>{"x"}));  // no such level: one part
}

TEST(DataString, ParsesOuterLevelsFirstAndJoinsBack) {
  // Two rows (level 2) of units (level 1) of numbers (level 0).
  const std::string row1 = S({"1\x01" "2", "3"}, '\x02');
  const std::string row2 = S({"4"}, '\x02');
  const std::string text = row1 + "\x03\x03" + row2 + "\x03";
  DataNode tree = Client::ParseDataString(text, 2);
  ASSERT_EQ(tree.parts.size(), 2u);
  ASSERT_EQ(tree.parts[0].parts.size(), 2u);
  EXPECT_EQ(tree.parts[0].parts[0].parts.size(), 2u);
  EXPECT_EQ(tree.parts[0].parts[0].parts[1].text, "2");
  EXPECT_EQ(tree.parts[1].parts[0].parts[0].text, "4");
  // The doubled and the trailing row separators do not come back.
  EXPECT_EQ(Client::JoinDataString(tree, 2), row1 + "\x03" + row2);
  int n = 0;
  float f = 0;
  EXPECT_TRUE(Client::DataToInt(tree.parts[0].parts[1].parts[0].text, n));
  EXPECT_EQ(n, 3);
  EXPECT_TRUE(Client::DataToFloat("2.5", f));
  EXPECT_EQ(f, 2.5f);
  // The whole text must be an integer that fits. A fraction or an overflow fails, and n keeps the
  // 3 from before.
  EXPECT_FALSE(Client::DataToInt("2.5", n));
  EXPECT_FALSE(Client::DataToInt("99999999999", n));
  EXPECT_EQ(n, 3);
}

TEST(DataString, DeepAndWideInputStaysBounded) {
  // 100,000 outer parts, each nested through every level: built without recursion.
  const std::string unit = "a\x01" "b\x02" "c\x03" "d\x04" "e";
  std::string text;
  for (int i = 0; i < 100000; ++i) text += unit + "\x05";
  DataNode tree = Client::ParseDataString(text, 4);
  ASSERT_EQ(tree.parts.size(), 100000u);
  // Each index goes one level further in: "d" is left behind at level 3, "c" at level 2, and "b"
  // is the second leaf of "a" and "b".
  EXPECT_EQ(tree.parts[99999].parts[0].parts[0].parts[0].parts[1].text, "b");
  const std::string joined = Client::JoinDataString(tree, 4);
  // Compared inside EXPECT_TRUE so that a failure does not print two texts of about a million
  // characters.
  EXPECT_TRUE(joined == text.substr(0, text.size() - 1));  // the trailing separator adds nothing
  // Separators only: nothing at all.
  std::string seps(100000, '\x05');
  // The bytes now alternate between level 0 and level 4, which leaves 50,000 outer parts of one
  // byte each.
  for (std::size_t i = 0; i < seps.size(); i += 2) seps[i] = '\x01';
  EXPECT_EQ(Client::ParseDataString(seps, 4).parts.size(), 50000u);  // each "\x01" part holds no leaf
  EXPECT_TRUE(Client::ParseDataString(seps, 4).parts[0].parts[0].parts[0].parts[0].parts.empty());
}

}  // namespace
