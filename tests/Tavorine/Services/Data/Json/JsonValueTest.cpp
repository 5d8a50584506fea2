/*
 * Pins down how JsonValue views classify and convert numbers, look up members, elements and
 * pointers, and how the pooled object and array views and the native handle functions behave.
 * Views borrow from their document, so each test holds on to the document while it reads, and one
 * drops it on purpose to see the view refused. Failed lookups throw, return false or fall back to
 * a default depending on the call, and the tests keep these outcomes apart.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "Tavorine/Services/Data/Json/Json.h"

namespace Tavorine {
namespace {

// The kind tests follow RapidJSON's predicates: IsFloat/IsDouble only for numbers written with a
// fraction or exponent, IsFloat also needs the float range.
TEST(JsonValue, KindTestsAndGetters) {
  // The flags are the expected answers of IsInt, IsUInt, IsLong, IsULong, IsFloat and IsDouble, in
  // that order.
  struct Case {
    const char* json;
    bool i, u, l, ul, f, d;
  };
  // The values sit at the edges of the ranges: 4294967295 is 2^32-1 and too big for a signed
  // 32-bit int, 1099511627776 is 2^40 and needs 64 bits, 18446744073709551615 is 2^64-1 and fits
  // only the unsigned 64-bit kind, and 1e300 is beyond the float maximum of about 3.4e38.
  const Case cases[] = {
      {"1", true, true, true, true, false, false},
      {"-1", true, false, true, false, false, false},
      {"4294967295", false, true, true, true, false, false},
      {"1099511627776", false, false, true, true, false, false},
      {"18446744073709551615", false, false, false, true, false, false},
      {"1.5", false, false, false, false, true, true},
      {"1e300", false, false, false, false, false, true},
  };
  for (const auto& c : cases) {
    auto d = Document::Parse(std::string(c.json));
    JsonValue v = d->Root();
    EXPECT_TRUE(v.IsNumber()) << c.json;
    EXPECT_EQ(v.IsInt(), c.i) << c.json;
    EXPECT_EQ(v.IsUInt(), c.u) << c.json;
    EXPECT_EQ(v.IsLong(), c.l) << c.json;
    EXPECT_EQ(v.IsULong(), c.ul) << c.json;
    EXPECT_EQ(v.IsFloat(), c.f) << c.json;
    EXPECT_EQ(v.IsDouble(), c.d) << c.json;
    if (!c.i) {
      EXPECT_THROW(v.ToInt(), JsonInvalidCast) << c.json;
    }
    if (!c.d) {
      EXPECT_THROW(v.ToDouble(), JsonInvalidCast) << c.json;
    }
    EXPECT_THROW(v.ToString(), JsonInvalidCast);
  }
  auto d = Document::Parse(std::string(R"([4294967295, 1099511627776, 1.5, "s", true, null])"));
  JsonValue r = d->Root();
  EXPECT_EQ(static_cast<std::uint32_t>(r[0]), 4294967295u);
  EXPECT_EQ(static_cast<std::int64_t>(r[1]), 1099511627776);
  EXPECT_EQ(static_cast<float>(r[2]), 1.5f);
  EXPECT_EQ(static_cast<std::string>(r[3]), "s");
  EXPECT_TRUE(r[4].ToBool());
  EXPECT_TRUE(r[5].IsNull());
  // GetValueType does not tell integers from fractions, and true has a type of its own rather than
  // a shared boolean one.
  const JsonType types[] = {JsonType::Number, JsonType::Number, JsonType::Number,
                            JsonType::String, JsonType::True,   JsonType::Null};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(r[i].GetValueType(), types[i]);
}

TEST(JsonValue, MemberAndIndexLookups) {
  auto d = Document::Parse(std::string(R"({"a":[1,2],"n":3})"));
  JsonValue r = d->Root();
  EXPECT_TRUE(r.HasMember("a"));
  EXPECT_FALSE(r.HasMember("b"));
  EXPECT_EQ(r["a"].Size(), 2);
  // Size on a number gives 0, while the other container calls on the same value throw.
  EXPECT_EQ(r["n"].Size(), 0);
  EXPECT_THROW(r["b"], JsonKeyNotFound);
  EXPECT_THROW(r["a"][2], JsonIndexOutOfRange);
  // A negative index is out of range; it does not count from the end.
  EXPECT_THROW(r["a"][-1], JsonIndexOutOfRange);
  // The message is part of the contract and EXPECT_THROW would not look at it, hence the try
  // block; FAIL catches the case where nothing is thrown.
  try {
    r["n"].HasMember("x");
    FAIL();
  } catch (const JsonInvalidOperation& e) {
    EXPECT_STREQ(e.what(), "Not Object Type.");
  }
  try {
    r["n"][0];
    FAIL();
  } catch (const JsonInvalidOperation& e) {
    EXPECT_STREQ(e.what(), "Not Array Type.");
  }
  try {
    r["n"].GetArray();
    FAIL();
  } catch (const JsonInvalidOperation& e) {
    EXPECT_STREQ(e.what(), "Not Array Type.");
  }
  EXPECT_THROW(r["a"].GetObject(), JsonInvalidOperation);
}

// The document of RFC 6901 section 5.
TEST(JsonValue, PointersFollowRfc6901) {
  auto d = Document::Parse(std::string(
      R"({"foo":["bar","baz"],"":0,"a/b":1,"c%d":2,"e^f":3,"g|h":4,"i\\j":5,"k\"l":6," ":7,"m~n":8})"));
  JsonValue r = d->Root();
  // In a pointer ~1 stands for a slash inside a name and ~0 for a tilde, so /a~1b reaches "a/b"
  // and /m~0n reaches "m~n". Characters such as % and ^ are taken as they are.
  const std::pair<const char*, int> ints[] = {{"/", 0},     {"/a~1b", 1}, {"/c%d", 2}, {"/e^f", 3},
                                              {"/g|h", 4},  {"/i\\j", 5}, {"/k\"l", 6}, {"/ ", 7},
                                              {"/m~0n", 8}};
  for (const auto& [p, want] : ints) {
    JsonValue v;
    ASSERT_TRUE(r.TryGetValueByPointer(p, v)) << p;
    EXPECT_EQ(v.ToInt(), want) << p;
  }
  JsonValue v;
  ASSERT_TRUE(r.TryGetValueByPointer("/foo/0", v));
  EXPECT_EQ(v.ToString(), "bar");
  ASSERT_TRUE(r.TryGetValueByPointer("", v));
  EXPECT_TRUE(v.IsObject());
  // The array has only indexes 0 and 1. v still holds the root from the call before, so the null
  // document below shows that a failed lookup resets the output.
  EXPECT_FALSE(r.TryGetValueByPointer("/foo/2", v));
  EXPECT_EQ(v.doc(), nullptr);
  EXPECT_TRUE(v.IsNull());
}

TEST(JsonValue, InvalidPointerAndDefaults) {
  auto d = Document::Parse(std::string(R"({"a":[5],"s":"t","f":1.5,"b":false,"u":4294967295})"));
  JsonValue r = d->Root();
  JsonValue v;
  ASSERT_TRUE(r.TryGetValueByPointer("/a/0", v));
  EXPECT_EQ(v.ToInt(), 5);
  try {
    // A pointer without its leading slash is malformed, which is an error and not a plain miss;
    // the exception carries the pointer text as its message.
    r.TryGetValueByPointer("a/0", v);
    FAIL();
  } catch (const InvalidPointerError& e) {
    EXPECT_STREQ(e.what(), "a/0");
  }
  // The type of the default picks the conversion. A value of another kind gives the default just
  // as a missing one does: "/s" holds text, so asking for an int returns 9.
  EXPECT_EQ(r.GetValueByPointer("/s", 9), 9);
  EXPECT_EQ(r.GetValueByPointer("/a/0", 9), 5);
  EXPECT_EQ(r.GetValueByPointer("/zz", 9), 9);
  EXPECT_EQ(r.GetValueByPointer("/u", 1u), 4294967295u);
  EXPECT_EQ(r.GetValueByPointer("/u", std::int64_t{1}), 4294967295);
  EXPECT_EQ(r.GetValueByPointer("/a/0", std::uint64_t{1}), 5u);
  EXPECT_EQ(r.GetValueByPointer("/f", 2.0f), 1.5f);
  EXPECT_EQ(r.GetValueByPointer("/a/0", 2.0), 2.0);  // an integer is no double
  EXPECT_EQ(r.GetValueByPointer("/b", true), false);
  EXPECT_EQ(r.GetValueByPointer("/s", "d"), "t");
  EXPECT_EQ(r.GetValueByPointer("/a", std::string("d")), "d");
}

TEST(JsonObject, FillsAllOrOnlyListedMembers) {
  auto d = Document::Parse(std::string(R"({"x":1,"y":2,"z":3})"));
  {
    auto o = d->Root().GetObject();
    std::vector<std::string> names;
    for (const auto& [n, v] : *o) names.push_back(n + "=" + std::to_string(v.ToInt()));
    EXPECT_EQ(names, (std::vector<std::string>{"x=1", "y=2", "z=3"}));
    EXPECT_EQ(o->MemberCount(), 3u);
  }
  const std::map<std::string, int> want = {{"q", 0}, {"z", 0}, {"x", 0}};  // map order: q, x, z
  // Only the keys of the map matter, not its zeros. q is listed but not in the document and y is
  // in the document but not listed, so just x and z are filled, while MemberCount still counts all
  // 3 members.
  auto o = d->Root().GetObject(want);
  ASSERT_EQ(o->Count(), 2u);
  EXPECT_EQ(o->begin()->first, "x");
  EXPECT_EQ(o->Find("z")->ToInt(), 3);
  EXPECT_EQ(o->Find("y"), nullptr);
  EXPECT_EQ(o->MemberCount(), 3u);
  JsonValue y;
  EXPECT_TRUE(o->TryGetValue("y", y));  // native lookup, not the filled pairs
  EXPECT_EQ(y.ToInt(), 2);
  EXPECT_TRUE(o->HasMember("y"));
  EXPECT_FALSE(o->HasMember("w"));
}

TEST(JsonObject, RepeatedNameFailsFullFillAndViewsAreRecycled) {
  auto d = Document::Parse(std::string(R"({"k":1,"k":2})"));
  // A full fill takes each name once, so the second k fails it. The filtered fill below asks for k
  // once and gets a single pair.
  EXPECT_THROW(d->Root().GetObject(), JsonDuplicateKey);
  const std::map<std::string, int> only = {{"k", 0}};
  EXPECT_EQ(d->Root().GetObject(only)->Count(), 1u);

  // The owner returned by GetObject ends with this statement, which puts the view back in the
  // pool. The raw pointer is only compared, never read through.
  const JsonObject* first = d->Root().GetObject(only).get();
  EXPECT_EQ(d->Root().GetObject(only).get(), first);  // the same pooled view again
}

TEST(JsonArray, StrideViewMatchesNativeIndexing) {
  auto d = Document::Parse(std::string(R"([10, "a", [1], {"b":2}, null, 2.5])"));
  auto a = d->Root().GetArray();
  ASSERT_EQ(a->Length(), 6u);
  std::uint32_t i = 0;
  // Iteration, operator[] and the native lookup must agree on the handle of each element. The
  // elements are of mixed kinds, so a step of the wrong size would show from the second one on.
  for (JsonValue v : *a) {
    bool isArray = false;
    rj_handle h = nullptr;
    ASSERT_TRUE(_rapidjson_get_value_by_array(d->Root().ptr(), i, &isArray, &h));
    EXPECT_EQ(v.ptr(), h) << i;
    EXPECT_EQ((*a)[static_cast<int>(i)].ptr(), h);
    ++i;
  }
  EXPECT_EQ(i, 6u);
  EXPECT_THROW((*a)[6], JsonIndexOutOfRange);
  EXPECT_THROW((*a)[-1], JsonIndexOutOfRange);
  // Taken out before the reset: holding an element does not keep its document alive.
  JsonValue stale = (*a)[0];
  d.reset();
  EXPECT_THROW(stale.ToInt(), AlreadyDisposedDocumentError);
}

TEST(NativeJson, HandlesAndOwnedTexts) {
  rj_handle doc = nullptr;
  ASSERT_TRUE(_rapidjson_new_document_from_memory_string(R"({"name":"v","o":{}})", &doc));
  char* key = nullptr;
  rj_handle val = nullptr;
  // The key comes back as a text the caller owns and must release with std::free. The value is a
  // handle into the document and must not be freed.
  ASSERT_TRUE(_rapidjson_get_key_value_pair_by_object_index(doc, 0, &key, &val));
  EXPECT_STREQ(key, "name");
  std::free(key);
  char* s = nullptr;
  ASSERT_TRUE(_rapidjson_get_string(val, &s));
  EXPECT_STREQ(s, "v");
  std::free(s);
  // The document has members 0 and 1, so index 2 is one past the end.
  EXPECT_FALSE(_rapidjson_get_key_value_pair_by_object_index(doc, 2, &key, &val));
  // Starts as true so that the false checked below can only have been written by the call.
  bool isObject = true;
  EXPECT_FALSE(_rapidjson_get_value_by_object(val, "x", &isObject, &val));
  EXPECT_FALSE(isObject);
  EXPECT_FALSE(_rapidjson_is_null(nullptr));
  std::int32_t t = -1;
  EXPECT_FALSE(_rapidjson_get_type(nullptr, &t));
  // Takes the address of the handle so that it can set it to null; handles into the document, such
  // as val, are dead from here on.
  _rapidjson_delete_document(&doc);
  EXPECT_EQ(doc, nullptr);
  _rapidjson_delete_document(&doc);  // an emptied handle is left alone
}

}  // namespace
}  // namespace Tavorine
