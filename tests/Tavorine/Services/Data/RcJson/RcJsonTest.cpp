/*
 * Checks how rcjson::ToObject turns JSON text into a value of a requested type: numbers, records
 * matched by field name, lists, arrays, maps and module types read through their descriptors. A
 * number that no rule can read gives a null value and log lines instead of an exception; in a Pos
 * record the field then stays as constructed, and in a list the null keeps its place. Malformed
 * text and values that do not fit their target do throw.
 */
#include <gtest/gtest.h>

#include "Tavorine/Services/Data/Json/JsonErrors.h"
#include "Tavorine/Services/Data/RcJson/RcJson.h"
#include "Tavorine/Services/Data/TestRecords.h"

namespace Tavorine {
namespace {

using datatest::Pos;
using plat::TypeOf;
using plat::Value;

// A record comes back as a shared pointer inside the Value, so the cast has to name the pointer
// type and not Pos.
std::shared_ptr<Pos> ReadPos(const std::string& json) { return rcjson::ToObject(json, TypeOf<Pos>()).Cast<std::shared_ptr<Pos>>(); }

TEST(RcJson, NumbersByTargetType) {
  struct Case {
    const char* json;
    const plat::Type& type;
    Value want;
  };
  // A whole number widens to a float or double target and an enum target takes the integer as it
  // is. true and false give an empty value even when the target is bool.
  const Case cases[] = {
      {"7", TypeOf<int>(), Value(7)},
      {"4294967301", TypeOf<int>(), Value(5)},  // 2^32 + 5: the low 32 bits
      {"-1", TypeOf<datatest::Rarity>(), Value(-1)},
      {"9000000000", TypeOf<std::int64_t>(), Value(std::int64_t{9000000000})},
      {"7", TypeOf<double>(), Value(7.0)},
      {"7.25", TypeOf<double>(), Value(7.25)},
      {"3", TypeOf<float>(), Value(3.0f)},
      {"2.5", TypeOf<float>(), Value(2.5f)},
      {"\"t\"", TypeOf<int>(), Value("t")},  // a string reads as text whatever the target
      {"null", TypeOf<int>(), Value()},
      {"true", TypeOf<bool>(), Value()},
      {"false", TypeOf<bool>(), Value()},
  };
  for (const auto& c : cases) EXPECT_EQ(rcjson::ToObject(c.json, c.type), c.want) << c.json;
}

TEST(RcJson, UnreadableNumberLogsTwoLinesAndGivesNothing) {
  // One capture per log type, so the detail line and the error line are checked apart.
  datatest::ConsoleCapture log(plat::LogType::Log), err(plat::LogType::Error);
  EXPECT_TRUE(rcjson::ToObject("7.5", TypeOf<int>()).IsNull());
  ASSERT_EQ(log.lines.size(), 1u);
  // Both texts are compared character by character, uneven spacing and spelling included, so a
  // change to either message has to be made here too.
  EXPECT_EQ(log.lines[0], "isInt :False  isLong :False  isFloat:True isDouble:True   Int32");
  ASSERT_EQ(err.lines.size(), 1u);
  EXPECT_EQ(err.lines[0], "ReadValue no gess type:Int32");
  EXPECT_TRUE(rcjson::ToObject("7", TypeOf<std::uint32_t>()).IsNull());  // no rule reads a uint
}

TEST(RcJson, RecordsByFieldName) {
  datatest::ConsoleCapture log(plat::LogType::Log), err(plat::LogType::Error);
  // y is 2^32 + 5 and keeps its low 32 bits, 5. x2 comes after x with the value 0, so x staying 1
  // shows that names are matched whole.
  auto p = ReadPos(R"({"x":1, "y":4294967301, "flag":false, "hidden":3, "nope":[1], "x2":0})");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->x, 1);
  EXPECT_EQ(p->y, 5);
  EXPECT_TRUE(p->flag);       // JSON false reads as nothing: the constructed value stays
  EXPECT_EQ(p->hidden, 0);    // properties are not set
  auto q = ReadPos(R"({"x":7.5,})");  // trailing comma accepted
  EXPECT_EQ(q->x, -1);        // unreadable: left as constructed
  EXPECT_EQ(q->y, -1);        // absent: left as constructed
}

TEST(RcJson, ListsArraysAndMaps) {
  EXPECT_TRUE(rcjson::ToObject("[]", TypeOf<std::vector<int>>()).IsNull());  // [] is nothing, not empty
  const Value l = rcjson::ToObject("[1,2,7.5]", TypeOf<std::vector<int>>());
  ASSERT_NE(l.Items(), nullptr);
  // The 7.5 cannot be read as an int but is not dropped: the size stays 3 and the items after it
  // would keep their indexes.
  EXPECT_EQ(l.As<std::vector<int>>().size(), 3u);
  EXPECT_TRUE(l.Items()->items[2].IsNull());

  // An array type reads like a list, but the result is marked as fixed in size.
  const Value a = rcjson::ToObject("[1,2]", plat::ArrayOf(TypeOf<int>()));
  ASSERT_NE(a.Items(), nullptr);
  EXPECT_TRUE(a.Items()->fixedSize);
  EXPECT_EQ(a.As<std::vector<int>>(), (std::vector<int>{1, 2}));

  const Value nested = rcjson::ToObject(R"([{"x":3},{"y":4}])", TypeOf<std::vector<std::shared_ptr<Pos>>>());
  auto ps = nested.As<std::vector<std::shared_ptr<Pos>>>();
  ASSERT_EQ(ps.size(), 2u);
  EXPECT_EQ(ps[0]->x, 3);
  EXPECT_EQ(ps[1]->y, 4);

  const auto m = rcjson::ToObject(R"({"a":1,"b":2})", TypeOf<std::map<std::string, int>>()).As<std::map<std::string, int>>();
  EXPECT_EQ(m, (std::map<std::string, int>{{"a", 1}, {"b", 2}}));
  // JSON names are always text, so the key is converted to the key type of the map: "10" becomes
  // 10.
  const auto k = rcjson::ToObject(R"({"10":"x"})", TypeOf<std::map<int, std::string>>()).As<std::map<int, std::string>>();
  EXPECT_EQ(k, (std::map<int, std::string>{{10, "x"}}));

  EXPECT_THROW(rcjson::ToObject("[1]", TypeOf<Pos>()), plat::InvalidCastError);  // not a list type
}

TEST(RcJson, MalformedJsonIsAParseErrorAndTypeMismatchesReachTheCaller) {
  // Covers text that is cut off, a missing value, a missing comma, a broken literal and an extra
  // closing brace. A trailing comma is not among them, since the reader accepts it.
  for (const char* bad : {"", "{", "{\"x\":}", "[1 2]", "nul", "{\"x\":1}}"})
    EXPECT_THROW(rcjson::ToObject(bad, TypeOf<Pos>()), DocumentParseError) << bad;
  // The text is read as text even for an int field, and storing it there fails. Only the fact that
  // some exception gets out is checked, not its type.
  EXPECT_THROW(rcjson::ToObject(R"({"x":"abc"})", TypeOf<Pos>()), std::exception);
}

TEST(RcJson, ModuleTypesReadThroughTheirDescriptors) {
  const plat::Type& hero = datatest::ModuleHeroType();
  const Value h = rcjson::ToObject(R"({"id":3,"power":1,"tags":["a","b"],"other":1})", hero);
  ASSERT_EQ(h.Kind(), plat::ValueKind::Script);
  EXPECT_EQ(datatest::ModuleField(h, "id"), Value(3));
  // The JSON gives no name, so the field keeps the default of the module type.
  EXPECT_EQ(datatest::ModuleField(h, "name"), Value("unnamed"));
  EXPECT_EQ(datatest::ModuleField(h, "tags").As<std::vector<std::string>>(), (std::vector<std::string>{"a", "b"}));
  // A module enum is no runtime enum: numbers into it follow no rule.
  datatest::ConsoleCapture err(plat::LogType::Error);
  EXPECT_TRUE(datatest::ModuleField(h, "power").IsNull());
}

TEST(RcJson, ElementTypes) {
  // Types are compared by the address of their descriptor, and a type without elements gives null.
  EXPECT_EQ(rcjson::getEMType(TypeOf<std::vector<std::string>>()), &TypeOf<std::string>());
  EXPECT_EQ(rcjson::getEMType(plat::ArrayOf(TypeOf<int>())), &TypeOf<int>());
  EXPECT_EQ(rcjson::getEMType(TypeOf<Pos>()), nullptr);
}

}  // namespace
}  // namespace Tavorine
