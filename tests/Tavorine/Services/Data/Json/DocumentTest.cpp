/*
 * Checks that JSON given as bytes, text or a file reads to the same values, that malformed or too
 * deeply nested input raises DocumentParseError, and that a JsonValue is refused once its document
 * is gone. Documents come from a pool, so a stale value can point at an object that is live again
 * for another text. The Probe tests drive that last-in, first-out pool directly.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Support/TempDir.h"
#include "Tavorine/Services/Data/Json/Json.h"

namespace Tavorine {
namespace {

TEST(JsonDocument, ParsesBytesTextAndFile) {
  testsupport::TempDir dir;
  testsupport::WriteFile(dir / "a.json", R"({"a":[5,6],"s":"x",})");
  const std::string text = R"({"a":[5,6],"s":"x"})";
  const std::vector<std::uint8_t> bytes(text.begin(), text.end());

  auto d1 = Document::Parse(bytes);
  auto d2 = Document::Parse(text);
  auto d3 = Document::ParseFromFile((dir / "a.json").string());  // trailing comma accepted
  for (const Document* d : {d1.get(), d2.get(), d3.get()}) {
    EXPECT_EQ(d->Root()["a"][1].ToInt(), 6);
    EXPECT_EQ(d->Root()["s"].ToString(), "x");
    EXPECT_EQ(d->Root().GetValueType(), JsonType::Object);
  }
}

TEST(JsonDocument, MalformedInputIsParseError) {
  // The explicit length 4 keeps the NUL and the x behind it in the string. Built from the bare
  // literal it would end at {} and parse.
  const std::vector<std::string> bad = {"", "{", "{\"a\":}", "[1,,2]", "{} x", "nul", std::string("{}\0x", 4)};
  for (const auto& t : bad) {
    EXPECT_THROW(Document::Parse(t), DocumentParseError) << t;
    const std::vector<std::uint8_t> b(t.begin(), t.end());
    EXPECT_THROW(Document::Parse(b), DocumentParseError) << t;
  }
  EXPECT_THROW(Document::ParseFromFile("/nonexistent/x.json"), DocumentParseError);
  testsupport::TempDir dir;
  testsupport::WriteFile(dir / "nul.json", std::string("{}\0x", 4));
  EXPECT_THROW(Document::ParseFromFile((dir / "nul.json").string()), DocumentParseError);
}

// Long fractions and zero mantissas with large exponents read exactly; deep nesting is refused.
TEST(JsonDocument, NumbersReadExactlyAndDeepNestingIsRefused) {
  const std::string zeros(350, '0');
  // With 350 zeros the first number is 1.1e-351 and with 330 the third is 1.1e-331, both below the
  // smallest double (about 4.9e-324), so they read as 0.
  auto d = Document::Parse("[0." + zeros + "11, 0e101, 0." + std::string(330, '0') + "11, 0.1, 1.5e300]");
  EXPECT_EQ(d->Root()[0].ToDouble(), 0.0);
  EXPECT_EQ(d->Root()[1].ToDouble(), 0.0);
  EXPECT_EQ(d->Root()[2].ToDouble(), 0.0);
  EXPECT_EQ(d->Root()[3].ToDouble(), 0.1);
  EXPECT_EQ(d->Root()[4].ToDouble(), 1.5e300);
  EXPECT_THROW(Document::Parse(std::string(2'000'000, '[')), DocumentParseError);
  EXPECT_NO_THROW(Document::Parse(std::string(100, '[') + std::string(100, ']')));
}

TEST(JsonDocument, ValueAfterDisposeIsRefusedEvenWhenObjectIsReused) {
  auto d = Document::Parse(std::string("7"));
  JsonValue root = d->Root();
  // Kept for an address comparison and never dereferenced after the reset.
  const Document* obj = d.get();
  EXPECT_TRUE(root.IsInt());
  d.reset();
  EXPECT_THROW(root.IsInt(), AlreadyDisposedDocumentError);
  EXPECT_TRUE(JsonValue().IsNull());

  auto again = Document::Parse(std::string("8"));
  ASSERT_EQ(again.get(), obj);  // the pool hands back the same object
  // The address matches a live document here, so the refusal cannot rest on the pointer alone.
  EXPECT_THROW(root.ToInt(), AlreadyDisposedDocumentError);
  EXPECT_EQ(again->Root().ToInt(), 8);
}

struct Probe {
  int id = 0;
};

TEST(PoolJson, GetReturnsLastFreedFirst) {
  auto a = std::make_unique<Probe>();
  auto b = std::make_unique<Probe>();
  Probe* pa = a.get();
  Probe* pb = b.get();
  PoolJson<Probe>::Free(std::move(a));
  PoolJson<Probe>::Free(std::move(b));
  // The probe handed out ends with the statement and does not go back, so two calls drain the pool
  // to 0.
  EXPECT_EQ(PoolJson<Probe>::Get().get(), pb);
  EXPECT_EQ(PoolJson<Probe>::Get().get(), pa);
  EXPECT_EQ(PoolJson<Probe>::FreeCount(), 0u);

  std::vector<std::unique_ptr<Probe>> list;
  list.push_back(std::make_unique<Probe>());
  list.push_back(std::make_unique<Probe>());
  int n = 0;
  // The callback runs in list order and numbers the probes 1 and 2; number 2 is freed last and so
  // comes out first.
  PoolJson<Probe>::FreeList(list, [&](Probe& p) { p.id = ++n; });
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(PoolJson<Probe>::Get()->id, 2);
  EXPECT_EQ(PoolJson<Probe>::Get()->id, 1);
}

}  // namespace
}  // namespace Tavorine
